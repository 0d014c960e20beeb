// The game's files kept in the browser, so that it starts with no network after the first visit.
// One cache a build, named by a hash of its files: a new build fills a cache of its own while the
// old one still serves the pages open, and takes over only once they are all closed, so no page
// ever mixes the files of two builds. The old caches go when it does.
"use strict";
const CACHE = "kestrune-@version@";
const FILES = [@files@];

self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: "reload" })))));
});

self.addEventListener("activate", (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("kestrune-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (e) => {
  const r = e.request;
  if (r.method !== "GET" || new URL(r.url).origin !== self.location.origin) return;
  // The game's own files from this build's cache (an address's query, ?verbose, is the same
  // file); anything else from the network.
  e.respondWith(caches.open(CACHE)
    .then((c) => c.match(r, { ignoreSearch: true }))
    .then((hit) => hit || fetch(r)));
});
