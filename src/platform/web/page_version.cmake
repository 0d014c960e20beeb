# Writes the page's service worker (sw.js) from its template, its cache named by a hash of every
# file of the page: a new build is a new cache, the same build the same one.
#   cmake -DPAGE=<page folder> -DTEMPLATE=<service_worker.js> -P page_version.cmake
file(GLOB files RELATIVE ${PAGE} ${PAGE}/*)
list(REMOVE_ITEM files sw.js)
list(FILTER files EXCLUDE REGEX "\\.(map|tmp)$")
list(SORT files)
set(all "")
set(listed "\"./\"")
foreach(f ${files})
    file(SHA256 ${PAGE}/${f} hash)
    string(APPEND all "${f}:${hash};")
    string(APPEND listed ", \"./${f}\"")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
set(files ${listed})
configure_file(${TEMPLATE} ${PAGE}/sw.js @ONLY)
