#pragma once
// The records an open menu keeps, and how a keyed call reads them.
//
// A stateless call reads a record back from the text of the answer that gave it, so the
// record it computes on has lost what JSON cannot carry: non-finite numbers (null, read as
// absent or zero) and the per-basis maps (rebuilt from the totals). readBack applies exactly
// that to a typed record, so the open menu keeps what the stateless call would read.
#include <optional>

#include "evaluation_json.hpp"
#include "session.hpp"

namespace pradelo::engine::api {

Composition readBack(Composition composition);
RequirementProfile readBack(RequirementProfile profile);
Evaluation readBack(Evaluation evaluation);

// Which records a keyed call takes from the open menu when its input does not send them.
struct StoredUse {
    bool composition = false;
    bool profile = false;
    bool evaluation = false;
    bool menu = false;
};

// Refuses a keyed call whose open menu lacks a record the input does not send, naming the
// first missing one (composition, profile, evaluation, menu).
void requireStored(const Json& input, const OpenMenu* open, StoredUse use);

// The record the call computes on: the one its input sends (that wins), else the open menu's.
// parsed holds a record read from the input.
const Composition& compositionOf(const Json& input, const OpenMenu* open, std::optional<Composition>& parsed);
const RequirementProfile& profileOf(const Json& input, const OpenMenu* open, std::optional<RequirementProfile>& parsed);
const Evaluation& evaluationOf(const Json& input, const OpenMenu* open, std::optional<Evaluation>& parsed);
// The menu object (the input's, else the one compose was given).
const Json& menuOf(const Json& input, const OpenMenu* open);

}  // namespace pradelo::engine::api
