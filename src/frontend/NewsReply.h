#pragma once
// The news script's one-line reply, "flag|picture|link", and what it asks of the panel. Pure, so that a
// table of cases and the fuzzer can drive it without a scene.
#include <string>
#include <string_view>
#include <vector>

// The reply split at every "|", empty fields kept: an empty body is one empty field.
std::vector<std::string> splitNewsReply(std::string_view body);

enum class NewsAction {
    Show, // "1": activate the panel, download the picture of field 1 if there is one
    Hide, // "0": scale the panel to zero and deactivate it
    Keep, // anything else: the panel stays as the scene set it
};

// Exact comparisons: "1" followed by a line break is neither flag.
NewsAction newsActionFor(const std::vector<std::string>& fields);
