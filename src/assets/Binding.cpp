#include "assets/Binding.h"

#include "assets/Library.h"

namespace tandemlark::assets {

Binding::Binding(Library& library, platform::DisplayObjectContainer& root, std::string symbol)
    : library_(library), root_(root), symbol_(std::move(symbol)) {}

platform::DisplayObject* Binding::lookup(std::string_view path) const {
    platform::DisplayObject* at = &root_;
    // "a.b" looks up "a" among the root's children and then "b" inside it. The walk stops with
    // null when a step is not a container or lacks the name; an empty path gives the root.
    while (at && !path.empty()) {
        const auto dot = path.find('.');
        const std::string name(path.substr(0, dot));
        auto* container = dynamic_cast<platform::DisplayObjectContainer*>(at);
        at = container ? container->getChildByName(name) : nullptr;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return at;
}

void Binding::report(std::string_view path) {
    library_.reportMissingChild(symbol_, std::string(path));
}

void Binding::keep(std::string_view path, std::unique_ptr<platform::DisplayObject> standIn) {
    report(path);
    standIn->setName(std::string(path.substr(path.rfind('.') + 1)));
    standIns_.push_back(std::move(standIn));
}

}  // namespace tandemlark::assets
