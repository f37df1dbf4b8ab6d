#pragma once

#include "module/controls/zuv_list_view.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::module {

/// The enumerations of the selection panel. Their names (below) are data: scheme texts
/// and saved values hold them, form resources set them.
enum class TSelectStyle { Range, Discrete, UserChoice };                               // sp_Range ...
enum class TValueType { String, Number, Date, Time, Float, OtherMask };                // vt_String ...
enum class TDateType { NoneCare, YYYYMMDD, MMDDYYYY, DDMMYYYY, YYMMDD, YYYMMDD };       // dt_NoneCare ...

const std::vector<std::string>& selectStyleNames();    ///< "sp_Range", "sp_Discrete", "sp_UserChoice"
const std::vector<std::string>& valueTypeNames();      ///< "vt_String" .. "vt_OtherMask"
const std::vector<std::string>& dateTypeNames();       ///< "dt_NoneCare" .. "dt_YYYMMDD"
const std::vector<std::string>& checkDuplicateNames(); ///< "cd_None", "cd_CheckCase", "cd_CaseInsensitive"
/// The name of a style, as the first field of a saved value holds it.
const std::string& selectStyleName(TSelectStyle style);

/// A saved list value (spSaveValue) whose rows cannot be rebuilt.
class SpSaveValueError : public std::runtime_error {
public:
    SpSaveValueError()
        : std::runtime_error("parse spSaveValue error")
    {
    }
};

/// The separators of a saved value: between fields, between cells, after each row.
namespace SaveValue {
constexpr char FieldSeparator = '\x03';
constexpr char CellSeparator = '\x01';
constexpr char RowEnd = '\x04';
} // namespace SaveValue

} // namespace corvane::module
