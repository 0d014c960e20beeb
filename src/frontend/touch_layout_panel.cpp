#include "frontend/touch_layout_panel.hpp"

#include "engine/object.hpp"

void TouchLayoutPanel::opentouchlayout() {
    if (eng::Object* p = panel.get()) {
        p->setActive(true);
    }
}

void TouchLayoutPanel::closetouchlayout() {
    if (eng::Object* p = panel.get()) {
        p->setActive(false);
    }
    sizeStep_ = 0;
    reset_ = false;
}

void TouchLayoutPanel::touchlayoutbigger() {
    sizeStep_ += kSizeStep;
}

void TouchLayoutPanel::touchlayoutsmaller() {
    sizeStep_ -= kSizeStep;
}

void TouchLayoutPanel::touchlayoutreset() {
    reset_ = true;
    sizeStep_ = 0;
}

bool TouchLayoutPanel::isOpen() const {
    const eng::Object* p = panel.get();
    return p && p->activeInHierarchy();
}

int TouchLayoutPanel::takeSizeStep() {
    const int step = sizeStep_;
    sizeStep_ = 0;
    return step;
}

bool TouchLayoutPanel::takeReset() {
    const bool r = reset_;
    reset_ = false;
    return r;
}

const eng::MethodTable* TouchLayoutPanel::methods() const {
    static const eng::MethodTable t = eng::Methods<TouchLayoutPanel>()
                                          .on("opentouchlayout", &TouchLayoutPanel::opentouchlayout)
                                          .on("closetouchlayout", &TouchLayoutPanel::closetouchlayout)
                                          .on("touchlayoutbigger", &TouchLayoutPanel::touchlayoutbigger)
                                          .on("touchlayoutsmaller", &TouchLayoutPanel::touchlayoutsmaller)
                                          .on("touchlayoutreset", &TouchLayoutPanel::touchlayoutreset)
                                          .build();
    return &t;
}
