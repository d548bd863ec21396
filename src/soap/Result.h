#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tandemlark::soap {

// The decoded return value of an operation: one text, a sequence of texts,
// or something that is neither (no value, nil, a structure, a number).
class Result {
  public:
    enum class Kind { None, Text, List, Other };

    Result() = default;
    static Result none() { return Result(); }
    static Result ofText(std::string s) {
        Result r;
        r.kind_ = Kind::Text;
        r.text_ = std::move(s);
        return r;
    }
    static Result ofList(std::vector<std::string> items) {
        Result r;
        r.kind_ = Kind::List;
        r.items_ = std::move(items);
        return r;
    }
    // A value of another type; its raw text is kept for whoever wants it.
    static Result ofOther(std::string raw) {
        Result r;
        r.kind_ = Kind::Other;
        r.text_ = std::move(raw);
        return r;
    }

    Kind kind() const { return kind_; }
    // The text, only when the value is one string.
    const std::string* text() const { return kind_ == Kind::Text ? &text_ : nullptr; }
    // The items, only when the value is a sequence.
    const std::vector<std::string>* list() const { return kind_ == Kind::List ? &items_ : nullptr; }
    // The sequence's length (0 for anything else).
    std::size_t length() const { return kind_ == Kind::List ? items_.size() : 0; }
    // The raw text of a value of another type.
    const std::string& raw() const { return text_; }

  private:
    Kind kind_ = Kind::None;
    std::string text_;
    std::vector<std::string> items_;
};

}  // namespace tandemlark::soap
