// A portal answer of arbitrary bytes read as the recipient lookup reads it: normalised,
// parsed, its status and its users picked out. Nothing crashes, reads out of bounds or
// expands an entity without bound.
#include "module/env/xml_routines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane::module;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DomDocument document = LoadXmlNormalized(text);
    const DomNode root = document.documentElement();
    (void)GetXmlAttribute(root.selectSingleNode("//Status[@code]"), "code");
    (void)GetXmlAttribute(root.selectSingleNode("//Status[@Description]"), "Description");
    for (const DomNode& record : root.selectNodes("//Record")) {
        (void)GetXmlAttribute(record.selectSingleNode("Field[@name='Id']"), "value");
        (void)GetXmlAttribute(record.selectSingleNode("Field[@name='Name']"), "value");
    }
    for (const DomNode& child : root.childElements())
        (void)child.xml();
    return 0;
}
