// What the generic form reads from the server and the host, without a form: the
// permission record and the host's request.
#include "module/framework/host_request.h"
#include "module/framework/permission_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::module {
namespace {

// Builds the array form of a permission record: the rights text goes in slot 1, the data scope in
// slot 4 and its values in slot 5, and the other slots are empty strings.
Variant power(const char* rights, const Variant& scope, const Variant& values)
{
    return Variant::arrayOf({"", rights, "", "", scope, values});
}

TEST(PermissionRecord, FlagsAndDataScope)
{
    // The first element is a count and the rest are values. Each row's expected baseLimited joins
    // the scope, the count and each value, and ends every part with \x03.
    const Variant values = Variant::arrayOf({2, "1001", "2001"});
    const struct {
        const char* desc;
        Variant record;
        bool flag7;
        bool flag8;
        std::u16string scope;
    } cases[] = {
        {"both flags", power("a,b,c,YYYYYYYY", "CODE", values), true, true, u"CODE\x03" u"2\x03" u"1001\x03" u"2001\x03"},
        {"flag 7 refused", power("a,b,c,YYYYYYNY", "CODE", values), false, true, u"CODE\x03" u"2\x03" u"1001\x03" u"2001\x03"},
        {"too short counts as N", power("a,b,c,YYY", "KIND", Variant::arrayOf({0})), false, false, u"KIND\x03" u"0\x03"},
        {"a count past the values stops at them", power("a,b,c,YYYYYYYY", "CODE", Variant::arrayOf({5, "1001"})), true,
         true, u"CODE\x03" u"5\x03" u"1001\x03"},
        {"not a record", Variant("nothing"), false, false, u""},
        {"empty", Variant(), false, false, u""},
    };
    // Each expectation streams the case's desc, so a failure names the row that broke.
    for (const auto& c : cases) {
        const PermissionRecord record = readPermissionRecord(c.record);
        EXPECT_EQ(record.lookupFlag7, c.flag7) << c.desc;
        EXPECT_EQ(record.lookupFlag8, c.flag8) << c.desc;
        EXPECT_EQ(record.baseLimited, c.scope) << c.desc;
    }
}

TEST(HostRequest, ModeNamesAndConditions)
{
    // Two empty arrays stand for the conditions. The request is [mode, [names flag, conditions]].
    const Variant conditions = Variant::arrayOf({Variant::arrayOf({}), Variant::arrayOf({})});
    const struct {
        const char* desc;
        Variant request;
        std::optional<int> mode; // nullopt: not a request
        bool interactive;
        bool body;
        bool useNames;
        bool hasConditions;
    } cases[] = {
        {"apply by names", Variant::arrayOf({0, Variant::arrayOf({true, conditions})}), 0, true, true, true, true},
        {"silent submission", Variant::arrayOf({2, Variant::arrayOf({true, conditions})}), 2, false, true, true, true},
        {"a command by position", Variant::arrayOf({4, Variant::arrayOf({false, conditions})}), 4, false, true, false, true},
        {"a mode that is no number", Variant::arrayOf({"abc", Variant::arrayOf({true, conditions})}), 0, true, true,
         true, true},
        {"a flag that is no boolean", Variant::arrayOf({1, Variant::arrayOf({Variant::arrayOf({1}), conditions})}), 1,
         true, true, false, true},
        {"no conditions", Variant::arrayOf({1, Variant::arrayOf({true, "x"})}), 1, true, true, true, false},
        {"no body", Variant::arrayOf({1, "not an array"}), 1, true, false, true, false},
        {"not an array", Variant("x"), std::nullopt, false, false, false, false},
        {"an empty array", Variant::array({{0, -1}}), std::nullopt, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto parts = readHostRequest(c.request);
        // ASSERT_EQ returns from the whole test, so the rows after a mismatch go unchecked.
        ASSERT_EQ(parts.has_value(), c.mode.has_value()) << c.desc;
        if (!parts)
            continue;
        EXPECT_EQ(parts->mode, *c.mode) << c.desc;
        EXPECT_EQ(parts->interactive(), c.interactive) << c.desc;
        EXPECT_EQ(parts->hasBody, c.body) << c.desc;
        // useNames is checked only when a body exists, because the "no body" row has no flag to
        // read it from.
        if (c.body) {
            EXPECT_EQ(parts->useNames, c.useNames) << c.desc;
        }
        EXPECT_EQ(parts->conditions.has_value(), c.hasConditions) << c.desc;
    }
}

} // namespace
} // namespace corvane::module
