// Shapes of recent batches by the part of a text before its first digit or
// quote: the plug-in sends the same few statement shapes with new keys again
// and again, and a text of a known shape is found by matching it against a
// few shapes (MatchShape) instead of scanning it whole.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "simhost/bridge/Tokenizer.h"

namespace tsql::detail {

// The part of a text that keys its candidate shapes: up to its first digit or
// quote (no literal starts before), at most kLeadMax bytes. A lead that holds a
// literal's start only costs a miss: every candidate is matched in full.
std::string_view ShapeLead(const std::string& text);

template <class Info>
class ShapeIndex {
 public:
  struct Known {
    std::string shape;
    size_t literals = 0;
    std::shared_ptr<const Info> info;
  };

  explicit ShapeIndex(size_t budget) : budget_(budget) {}

  // The first remembered shape `text` has, most recently matched first; `out`
  // then holds the text's literals. Null when none matches.
  const Known* Match(const std::string& text, ScannedBatch& out) {
    auto it = byLead_.find(ShapeLead(text));
    if (it == byLead_.end()) return nullptr;
    auto& known = it->second;
    for (auto k = known.begin(); k != known.end(); ++k) {
      out.literals.reserve(k->literals);
      if (!MatchShape(text, k->shape, out)) continue;
      if (k != known.begin()) known.splice(known.begin(), known, k);
      return &known.front();
    }
    return nullptr;
  }

  // Remembers the shape a scan of `text` gave, with what the batch cache knows of it.
  void Remember(const std::string& text, const std::string& shape, size_t literals, std::shared_ptr<const Info> info) {
    if (!ShapeMarksOnlyLiterals(shape, literals)) return;
    const std::string_view lead = ShapeLead(text);
    auto it = byLead_.find(lead);
    if (it == byLead_.end()) {
      it = byLead_.emplace(std::string(lead), std::list<Known>()).first;
      bytes_ += lead.size() + kEntryCost;
    }
    auto& known = it->second;
    for (const auto& k : known)
      if (k.shape == shape) return;
    known.push_front(Known{shape, literals, std::move(info)});
    bytes_ += shape.size() + kEntryCost;
    if (known.size() > kShapesPerLead) {
      bytes_ -= known.back().shape.size() + kEntryCost;
      known.pop_back();
    }
    // Rarely reached (a session of many distinct shapes): start over rather than track age per lead.
    if (bytes_ > budget_) Clear();
  }

  void Clear() {
    byLead_.clear();
    bytes_ = 0;
  }
  size_t bytes() const { return bytes_; }

 private:
  static constexpr size_t kShapesPerLead = 8;
  static constexpr size_t kEntryCost = 64;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
  };
  size_t budget_;
  size_t bytes_ = 0;
  std::unordered_map<std::string, std::list<Known>, Hash, std::equal_to<>> byLead_;
};

}  // namespace tsql::detail
