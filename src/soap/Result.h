#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandemlark::soap {

// The decoded return value of an operation: one text, a sequence of texts,
// or something that is neither (no value, nil, a structure, a number).
//
// A sequence keeps its items' texts end to end in one block, shared and never
// changed, with where each item ends: one allocation however many items, and
// whoever reads the items (records split from them) may keep the block
// instead of copying it.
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
    // A sequence whose item i is texts[ends[i - 1], ends[i]) (from 0 for the
    // first); ends rise and the last is at most texts.size().
    static Result ofList(std::string texts, std::vector<std::size_t> ends) {
        Result r;
        r.kind_ = Kind::List;
        r.items_ = std::make_shared<const std::string>(std::move(texts));
        r.ends_ = std::move(ends);
        return r;
    }
    static Result ofList(const std::vector<std::string>& items);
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
    // The sequence's length (0 for anything else).
    std::size_t length() const { return ends_.size(); }
    // Item i of the sequence (i < length()); the view lives as long as the
    // block (itemTexts()).
    std::string_view item(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(*items_).substr(begin, ends_[i] - begin);
    }
    // The items as strings of their own (a copy).
    std::vector<std::string> items() const;
    // The items' texts end to end (null unless a sequence), and where each
    // item ends in them.
    const std::shared_ptr<const std::string>& itemTexts() const { return items_; }
    const std::vector<std::size_t>& itemEnds() const { return ends_; }
    // The raw text of a value of another type.
    const std::string& raw() const { return text_; }

  private:
    Kind kind_ = Kind::None;
    std::string text_;
    std::shared_ptr<const std::string> items_;
    std::vector<std::size_t> ends_;
};

inline Result Result::ofList(const std::vector<std::string>& items) {
    std::string texts;
    std::vector<std::size_t> ends;
    ends.reserve(items.size());
    for (const auto& item : items) {
        texts += item;
        ends.push_back(texts.size());
    }
    return ofList(std::move(texts), std::move(ends));
}

inline std::vector<std::string> Result::items() const {
    std::vector<std::string> out;
    out.reserve(length());
    for (std::size_t i = 0; i < length(); ++i) out.emplace_back(item(i));
    return out;
}

}  // namespace tandemlark::soap
