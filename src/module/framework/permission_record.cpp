/*
 * Extracts the two lookup flags and the data-scope string from the server's permission array. Each
 * part is read in its own try block, so one unreadable part leaves the other part intact.
 */
#include "module/framework/permission_record.h"

#include "module/env/text_routines.h"

#include <exception>

namespace corvane::module {

PermissionRecord readPermissionRecord(const Variant& power)
{
    PermissionRecord record;
    try {
        const std::string fourth = GetToken(power.at(1).toText(), ",", 4);
        // fourth[6] is the 7th character. An item shorter than that leaves the flag false.
        record.lookupFlag7 = fourth.size() >= 7 && fourth[6] != 'N';
        record.lookupFlag8 = fourth.size() >= 8 && fourth[7] != 'N';
    } catch (const std::exception&) {
        record.lookupFlag7 = record.lookupFlag8 = false;
    }
    try {
        const Variant& scopes = power.at(5);
        const std::int32_t count = scopes.at(0).toInt32();
        std::u16string text = power.at(4).toWideText() + u'\x03' + scopes.at(0).toWideText() + u'\x03';
        // The loop stops at the smaller of the stated count and the array's high bound. A count
        // larger than the array therefore reads no further than its last element.
        for (std::int32_t i = 1; i <= count && i <= scopes.highBound(); ++i)
            text += scopes.at(i).toWideText() + u'\x03';
        record.baseLimited = text;
    } catch (const std::exception&) {
        record.baseLimited.clear();
    }
    return record;
}

} // namespace corvane::module
