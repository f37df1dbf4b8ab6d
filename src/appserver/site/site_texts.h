#pragma once

#include <string>

namespace corvane::appserver::site {

/// The site's own words on a page in one culture; the report's texts come with its data,
/// written in the language of the run.
struct SiteTexts {
    const char* htmlLanguage;
    const char* colon;
    const char* previous;
    const char* next;
    const char* pages;
    const char* files;
    const char* pdf;
    const char* csv;
    const char* conditions;
    const char* note;
    const char* signIn;
    const char* badRequest;
    const char* notFound;
    const char* forbidden;
    const char* expired;
    const char* failed;
};

/// The texts of "zh-CHS", "zh-CHT" or "en"; any other culture gets the English ones.
const SiteTexts& siteTexts(const std::string& culture);

} // namespace corvane::appserver::site
