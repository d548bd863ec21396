/*
 * Resolves the multi-reference values of a SOAP-encoded answer and gathers the text under its
 * elements, charging every hop, visited node and text byte against one budget. resolve follows
 * href chains through an id index that indexIds builds on the first reference met; appendText
 * walks the tree with an explicit stack and calls resolve for each child element. fail keeps the
 * first reason only, and spend refuses once a reason is kept. After any failure every later call
 * therefore returns null or false at once, whatever budget is left.
 */
#include "soap/References.h"

#include <string_view>

#include "soap/Xml.h"

namespace tandemlark::soap {

namespace {

// A text from the answer, short enough for a fault.
std::string clipped(std::string_view s) {
    // Up to 60 bytes are kept whole; a 100-byte text becomes its first 60 bytes plus "...", 63 in
    // all.
    return s.size() <= 60 ? std::string(s) : std::string(s.substr(0, 60)) + "...";
}

}  // namespace

std::size_t referenceBudget(std::size_t answerBytes) {
    // A 10,000-byte answer gets 40,000 + 1,048,576 = 1,088,576 units; the fixed 2^20 term leaves
    // even a very small answer room to follow some references.
    return 4 * answerBytes + (std::size_t(1) << 20);
}

References::References(const pugi::xml_node& body, std::size_t budget)
    : body_(body), budget_(budget) {}

bool References::fail(std::string why) {
    // Only the first reason is kept, so error() reports what stopped the reading and not something
    // that followed from it.
    if (error_.empty()) error_ = std::move(why);
    return false;
}

bool References::spend(std::size_t amount) {
    // A failure recorded anywhere makes every later spend fail, even with budget left; this is how
    // resolve and appendText stop after one.
    if (!error_.empty()) return false;
    if (amount > budget_)
        return fail("the answer's references lead to more than an answer of its size may hold");
    // Spending exactly what is left is allowed and leaves 0; any later nonzero amount then fails.
    budget_ -= amount;
    return true;
}

bool References::indexIds() {
    // Set before the walk, so a failed index is not built again; later calls still fail because
    // error_ is set.
    indexed_ = true;
    bool unique = true;
    xml::forEachBelow(body_, [&](const pugi::xml_node& n, int) {
        if (n.type() != pugi::node_element) return true;
        const auto id = n.attribute("id");
        if (!id) return true;
        // emplace keeps the first element of an id; on a second one the reason is recorded and the
        // callback returns false from then on.
        if (!byId_.emplace(id.value(), n).second)
            unique = fail("the answer gives the id \"" + clipped(id.value()) + "\" twice");
        return unique;
    });
    return unique;
}

pugi::xml_node References::resolve(const pugi::xml_node& n) {
    pugi::xml_node at = n;
    // Each reference followed costs one unit, so a long chain draws on the same budget as text.
    for (std::size_t hops = 0;; ++hops) {
        const auto href = at.attribute("href");
        if (!href) return at;
        if (!spend(1)) return {};
        const std::string_view target = href.value();
        // Only "#x" references into this answer are followed; an empty href or any other form
        // fails.
        if (target.empty() || target.front() != '#') {
            fail("the answer refers to \"" + clipped(target) + "\", outside itself");
            return {};
        }
        if (!indexed_ && !indexIds()) return {};
        const auto it = byId_.find(std::string(target.substr(1)));
        if (it == byId_.end()) {
            fail("the answer refers to \"" + clipped(target) + "\", which it does not hold");
            return {};
        }
        // A chain longer than there are ids has come round to itself.
        if (hops >= byId_.size()) {
            // With two ids, n → #a → #b → #a reaches hops 2 on its third reference and fails here.
            fail("the answer's references loop through \"" + clipped(target) + "\"");
            return {};
        }
        at = it->second;
    }
}

bool References::appendText(const pugi::xml_node& top, std::string& out) {
    const pugi::xml_node start = resolve(top);
    if (!start) return false;
    // The elements being walked, outermost first. Only those entered through
    // a reference can come round again (by a reference inside themselves),
    // so only they are watched: meeting one of them again means the
    // references loop. An answer without references costs no look-up.
    walks_.clear();
    entered_.clear();
    // The walk starts at the resolved element, so when top is itself a reference its own children
    // are never visited.
    walks_.push_back({start, start.first_child(), false});
    while (!walks_.empty()) {
        Walk& walk = walks_.back();
        const pugi::xml_node n = walk.next;
        if (!n) {
            // Leaving an element entered by reference frees it, so siblings may share one
            // referenced value; only an element met again inside itself counts as a loop.
            if (walk.referenced) entered_.erase(walk.element.internal_object());
            walks_.pop_back();
            continue;
        }
        walk.next = n.next_sibling();
        // Each child node costs one unit, and each text node its length on top of that.
        if (!spend(1)) return false;
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            const std::string_view text = n.value();
            if (!spend(text.size())) return false;
            out += text;
        } else if (n.type() == pugi::node_element) {
            const pugi::xml_node target = resolve(n);
            if (!target) return false;
            // The element was entered by reference exactly when resolve moved away from it.
            const bool referenced = target != n;
            if (referenced && !entered_.insert(target.internal_object()).second)
                return fail("the answer's references loop: an element contains itself");
            // The walk continues in the target's children, not those of the element carrying the
            // href.
            walks_.push_back({target, target.first_child(), referenced});
        }
    }
    return true;
}

}  // namespace tandemlark::soap
