// The recipients XML and the grid of TfrmNotify, both ways.
#include "module/options/notify_form.h"

#include "module/env/normalize_xml.h"
#include "module/env/xml_routines.h"

#include "toolkit/string_grid.h"

namespace corvane::module {

namespace {

// These must match the grid columns in notify_form.cpp: the type is in column 4 and the three
// channel checks are in columns 5 to 7.
constexpr int TypeColumn = 4;
constexpr int FirstChannelColumn = 5;
constexpr int ChannelCount = 3;

// "R" followed by a row number.
bool isRecipientName(const std::string& name)
{
    // Example: "R12" passes; "R", "R1a" and "r1" fail.
    if (name.size() < 2 || name[0] != 'R')
        return false;
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

} // namespace

void TfrmNotify::XmlToRecipients(const std::string& xml)
{
    // Row 1 is cleared first, so a text without a root element still leaves one empty data row.
    setDataRows(1);
    for (int col = 0; col < grReceive->colCount(); ++col)
        grReceive->setCell(col, 1, std::string());
    const DomDocument document = LoadXmlText(xml);
    const DomNode root = document.documentElement();
    if (!root)
        return;
    // Every recipient in document order, whatever its number: one saved from row 3 after
    // an empty row 2 comes back in row 2 rather than being lost.
    std::vector<DomNode> recipients;
    // Only direct children named R plus digits count; other elements are skipped.
    for (const DomNode& child : root.childElements())
        if (isRecipientName(child.name()))
            recipients.push_back(child);
    // There is always at least one data row, even for a Root with no recipients.
    setDataRows(std::max<int>(1, int(recipients.size())));
    const std::vector<std::string> types = typeLines();
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        const DomNode& r = recipients[i];
        const int row = int(i) + 1;
        // Tests whether the attribute exists at all. A missing Mob, Mail, Type or Msg leaves its
        // cell untouched, while ID and Name are always set.
        const auto has = [&](const char* attribute) {
            return !r.selectNodes(std::string("@") + attribute).empty();
        };
        grReceive->setCell(0, row, GetXmlAttribute(r, "ID"));
        grReceive->setCell(1, row, GetXmlAttribute(r, "Name"));
        if (has("Mob"))
            grReceive->setCell(2, row, GetXmlAttribute(r, "Mob"));
        if (has("Mail"))
            grReceive->setCell(3, row, GetXmlAttribute(r, "Mail"));
        if (has("Type")) {
            const std::string type = GetXmlAttribute(r, "Type");
            // The stored type is one character, matched against the first offered line that starts
            // with it; a type not offered leaves the cell untouched.
            for (const std::string& line : types)
                if (!line.empty() && line.substr(0, 1) == type) {
                    grReceive->setCell(TypeColumn, row, line);
                    break;
                }
        }
        if (has("Msg")) {
            const std::string channels = GetXmlAttribute(r, "Msg");
            // Msg holds one character per channel in column order. Only "Y" sets a check, and
            // characters past the third are ignored.
            for (int c = 0; c < ChannelCount && c < int(channels.size()); ++c)
                if (channels[std::size_t(c)] == 'Y')
                    grReceive->setCell(FirstChannelColumn + c, row, "Y");
        }
    }
}

std::string TfrmNotify::RecipientsToXml() const
{
    // Starts from a fresh document with an empty Root; rows without a user code are skipped.
    DomDocument document = LoadXmlText(std::string(StandardXmlDeclaration) + "<Root/>");
    const DomNode root = document.documentElement();
    bool written = false;
    for (int row = 1; row < grReceive->rowCount(); ++row) {
        const std::string id = grReceive->cell(0, row);
        if (id.empty())
            continue;
        // The element is named after the grid row, not a running count. Codes in rows 1 and 3 give
        // R1 and R3, which XmlToRecipients reads back into rows 1 and 2.
        const DomNode r = SelectOrCreateChild(root, "R" + std::to_string(row), true);
        SetXmlAttribute(r, "ID", id);
        SetXmlAttribute(r, "Name", grReceive->cell(1, row));
        if (const std::string mobile = grReceive->cell(2, row); !mobile.empty())
            SetXmlAttribute(r, "Mob", mobile);
        if (const std::string mail = grReceive->cell(3, row); !mail.empty())
            SetXmlAttribute(r, "Mail", mail);
        // Only the first character of the type line is stored, the one XmlToRecipients matches on.
        if (const std::string type = grReceive->cell(TypeColumn, row); !type.empty())
            SetXmlAttribute(r, "Type", type.substr(0, 1));
        // Always three characters: message and mail checked give "YNY", and any cell other than
        // "Y" counts as "N".
        std::string channels;
        for (int c = 0; c < ChannelCount; ++c)
            channels += grReceive->cell(FirstChannelColumn + c, row) == "Y" ? "Y" : "N";
        SetXmlAttribute(r, "Msg", channels);
        written = true;
    }
    // The declaration plus Root's markup, or "N" when no row had a code.
    return written ? std::string(StandardXmlDeclaration) + root.xml() : std::string("N");
}

} // namespace corvane::module
