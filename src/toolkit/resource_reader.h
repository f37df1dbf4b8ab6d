#pragma once

#include "toolkit/export.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {

/// A form resource that cannot be read or applied; the message starts with
/// "file:line: " and names the property or class at fault.
class CORVANE_TOOLKIT_API ResourceError : public std::runtime_error {
public:
    ResourceError(const std::string& file, int line, const std::string& message);
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }

private:
    std::string m_file;
    int m_line;
};

struct ResourceProperty;

/// A property value as written: 12, $FF, 1.5, 'text'#13#10, alTop, [akLeft,akTop],
/// ('a' 'b'), <item ... end>, {89504E47...}.
struct CORVANE_TOOLKIT_API ResourceValue {
    enum class Kind { Integer, Float, String, Identifier, Set, List, Collection, Binary };
    Kind kind = Kind::Integer;
    int line = 0;
    std::int64_t integer = 0;
    double number = 0;
    std::string text;                 ///< String (UTF-8), Identifier, Binary (the bytes)
    std::vector<std::string> set;     ///< Set elements
    std::vector<ResourceValue> list;  ///< List elements
    std::vector<std::vector<ResourceProperty>> items; ///< Collection items
    /// A short description for errors ("a String value").
    std::string describe() const;
};

struct CORVANE_TOOLKIT_API ResourceProperty {
    std::string path; ///< "Caption", "Font.Name"
    ResourceValue value;
    int line = 0;
};

/// One "object name: TClass ... end" (or "inherited ...") block.
struct CORVANE_TOOLKIT_API ResourceNode {
    bool inherited = false;
    std::string name;
    std::string className;
    int line = 0;
    std::vector<ResourceProperty> properties;
    std::vector<ResourceNode> children;
};

/// Reads the text format of form resources:
///
///     object frmBaseGene: TfrmBaseGene
///       Caption = 'Conditions'
///       Font.Name = 'SimSun'
///       object pnlBottom: TPanel
///         Align = alBottom
///         OnClick = btnOkClick
///       end
///     end
///
/// "inherited name: TClass" blocks change what an ancestor's resource created. Texts are
/// UTF-8 in single quotes ('' for a quote), joined with #nnn character codes and, across
/// lines, with "+". "//" starts a comment. Nesting is limited, so hostile input fails
/// with an error rather than exhausting the stack.
class CORVANE_TOOLKIT_API ResourceReader {
public:
    static constexpr int MaxDepth = 64;
    static ResourceNode parse(std::string_view text, const std::string& fileName);
    static ResourceNode readFile(const std::string& path);
};

} // namespace corvane::toolkit
