#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DisplayObject.h"

namespace tandemlark::assets {

class Library;

// The named children of an object built from a library symbol, as the code
// that drives the object reaches them. A child the symbol lacks (or of
// another type) is reported once per session, naming the symbol and the
// child, and stands in as a fresh object of the asked type that belongs to
// the binding and never shows: the code that drives it never meets a null.
//
// The binding must live as long as the references it gave out; the library
// and the root must outlive it.
class Binding {
  public:
    Binding(Library& library, platform::DisplayObjectContainer& root, std::string symbol);
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    // The child at `path`: a name, or names joined by '.' for a child of a
    // child ("extraNote_mc.groupName_txt").
    template <class T>
    T& get(std::string_view path) {
        return get<T>(path, [this] { return std::make_unique<T>(root_.context()); });
    }
    // The same for a class that needs more to stand in: `makeStandIn()`
    // makes one.
    template <class T, class Make>
    T& get(std::string_view path, Make makeStandIn) {
        if (auto* found = dynamic_cast<T*>(lookup(path))) return *found;
        std::unique_ptr<T> standIn = makeStandIn();
        T& made = *standIn;
        keep(path, std::move(standIn));
        return made;
    }

    // The same for a child of a class that cannot stand in (one with code of
    // its own): null when missing, reported all the same.
    template <class T>
    T* find(std::string_view path) {
        auto* found = dynamic_cast<T*>(lookup(path));
        if (!found) report(path);
        return found;
    }

    const std::string& symbol() const { return symbol_; }

  private:
    platform::DisplayObject* lookup(std::string_view path) const;
    void report(std::string_view path);
    // Reports the missing child and keeps its stand-in.
    void keep(std::string_view path, std::unique_ptr<platform::DisplayObject> standIn);

    Library& library_;
    platform::DisplayObjectContainer& root_;
    std::string symbol_;
    std::vector<std::unique_ptr<platform::DisplayObject>> standIns_;
};

}  // namespace tandemlark::assets
