// The labelled areas the canvas hands down, kept for a backend that offers them.
#include "backend.h"
#include "graphics.h"
#include "surface_state.h"

namespace surface {

namespace {

// Keeps one process-wide list that setlabelledareas replaces whole, and a counter by which a
// reader can tell that it changed.
std::vector<LabelledArea>& areas() {
    // Never deleted, so the list stays usable while other statics are destroyed at exit.
    static std::vector<LabelledArea>* list = new std::vector<LabelledArea>;
    return *list;
}

uint64_t generation = 0;

}  // namespace

const std::vector<LabelledArea>& labelledAreas() { return areas(); }
uint64_t labelledAreasGeneration() { return generation; }

void clearLabelledAreas() {
    // Clearing an already empty list leaves the generation unchanged.
    if (areas().empty()) return;
    areas().clear();
    ++generation;
}

}  // namespace surface

void setlabelledareas(const labelledarea* list, int count) {
    std::vector<surface::LabelledArea>& kept = surface::areas();
    kept.clear();
    for (int k = 0; k < count; ++k) {
        const labelledarea& a = list[k];
        kept.push_back({a.role, a.left, a.top, a.width, a.height, a.label ? a.label : ""});
    }
    // Moves even when the new list equals the old one or count is 0.
    ++surface::generation;
}
