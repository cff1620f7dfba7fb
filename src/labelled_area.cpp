// The list of labelled areas and its hand-over to the window surface.
#include "labelled_area.h"

#include <algorithm>
#include <vector>

#include "canvas_internal.h"
#include "platform/graphics.h"
#include "sprite.h"

namespace canvas {

namespace {

struct Entry {
    uint64_t id;
    AreaRole role;
    std::string label;
    int left, top, width, height;
    const Sprite* shownWith;
};

// Built on first use and never destroyed, as the sprite registry: an area with static
// storage may go while the program exits. Kept in reading order.
std::vector<Entry>& entries() {
    static std::vector<Entry>* list = new std::vector<Entry>;
    return *list;
}

uint64_t lastId = 0;
// Areas came or went since the list was last handed down.
bool changed = false;

// The list as last handed to the surface, to hand it again only when it changed.
struct Handed {
    int role, left, top, width, height;
    std::string label;
    bool operator==(const Handed& o) const {
        return role == o.role && left == o.left && top == o.top && width == o.width &&
               height == o.height && label == o.label;
    }
};
std::vector<Handed>& handed() {
    static std::vector<Handed>* list = new std::vector<Handed>;
    return *list;
}

bool readsBefore(const Entry& a, const Entry& b) {
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    return a.id < b.id;
}

}  // namespace

namespace detail {

bool labelledAreasChanged() { return changed; }

void publishLabelledAreas(bool always) {
    if (!windowOpen()) return;
    changed = false;
    std::vector<Handed> now;
    for (const Entry& e : entries()) {
        if (e.shownWith && !e.shownWith->isVisible()) continue;
        now.push_back({e.role == AreaRole::button ? LABELLED_BUTTON : LABELLED_MESSAGE, e.left,
                       e.top, e.width, e.height, e.label});
    }
    if (!always && now == handed()) return;
    handed() = std::move(now);
    std::vector<labelledarea> out;
    out.reserve(handed().size());
    for (const Handed& h : handed())
        out.push_back({h.role, h.left, h.top, h.width, h.height, h.label.c_str()});
    setlabelledareas(out.data(), static_cast<int>(out.size()));
}

}  // namespace detail

LabelledArea::LabelledArea(AreaRole role, const std::string& label, int left, int top, int width,
                           int height, const Sprite* shownWith)
    : id_(++lastId) {
    std::vector<Entry>& list = entries();
    const Entry e{id_, role, label, left, top, width, height, shownWith};
    list.insert(std::upper_bound(list.begin(), list.end(), e, readsBefore), e);
    changed = true;
}

LabelledArea::~LabelledArea() { remove(); }

void LabelledArea::remove() {
    if (id_ == 0) return;
    std::vector<Entry>& list = entries();
    const uint64_t id = id_;
    list.erase(std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }));
    id_ = 0;
    changed = true;
}

}  // namespace canvas
