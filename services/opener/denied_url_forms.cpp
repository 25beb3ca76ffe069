#include "services/opener/denied_url_forms.h"

#include <algorithm>

#include "url/url.h"

namespace tallyhop::services::opener {
namespace {

void add_new(std::vector<std::string>& forms, std::string form) {
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
        forms.push_back(std::move(form));
    }
}

}  // namespace

std::vector<std::string> denied_url_forms(const std::string& url) {
    std::vector<std::string> forms{url};
    auto parsed = url::parse(url);
    if (!parsed) {
        return forms;
    }
    add_new(forms, parsed->href());
    if (parsed->has_host() && (!parsed->username().empty() || !parsed->password().empty())) {
        add_new(forms, std::string(parsed->protocol()) + "//" + parsed->host() +
                           std::string(parsed->pathname()) + std::string(parsed->search()) +
                           std::string(parsed->hash()));
    }
    return forms;
}

}  // namespace tallyhop::services::opener
