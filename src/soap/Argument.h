#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tandemlark::soap {

// A text or a number: what the live contract's operations take.
using Scalar = std::variant<std::string, double>;

// One positional argument of a call: a text, a number, a list (for a
// parameter the schema types as an array or lets repeat) or named fields
// (for a structure). How it is written is the schema's business: a value
// that does not fit its parameter's type is refused before anything is sent.
class Argument {
  public:
    using List = std::vector<Argument>;
    // A structure's fields by name; the schema gives their order.
    using Fields = std::map<std::string, Argument, std::less<>>;

    Argument(std::string text) : value_(std::move(text)) {}
    Argument(const char* text) : value_(std::string(text)) {}
    template <class N>
    requires std::is_arithmetic_v<N> Argument(N number) : value_(static_cast<double>(number)) {}
    Argument(List items) : value_(std::move(items)) {}
    Argument(Fields fields) : value_(std::move(fields)) {}
    Argument(const Scalar& scalar)
        : value_(std::visit([](const auto& v) { return Value(v); }, scalar)) {}

    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const double* number() const { return std::get_if<double>(&value_); }
    const List* list() const { return std::get_if<List>(&value_); }
    const Fields* fields() const { return std::get_if<Fields>(&value_); }

    bool operator==(const Argument&) const = default;

  private:
    using Value = std::variant<std::string, double, List, Fields>;
    Value value_;
};

}  // namespace tandemlark::soap
