/*
 * Splits the news reply at its bars and maps the first field to what the panel should do.
 */
#include "frontend/NewsReply.h"

std::vector<std::string> splitNewsReply(std::string_view body) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (true) {
        size_t bar = body.find('|', from);
        // The last piece is added before the loop ends, so "1|a|" gives "1", "a" and an empty
        // field.
        fields.emplace_back(
            body.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
        if (bar == std::string_view::npos) break;
        from = bar + 1;
    }
    return fields;
}

NewsAction newsActionFor(const std::vector<std::string>& fields) {
    if (fields.empty()) return NewsAction::Keep;
    if (fields[0] == "1") return NewsAction::Show;
    if (fields[0] == "0") return NewsAction::Hide;
    return NewsAction::Keep;
}
