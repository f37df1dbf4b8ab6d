/*
 * Turns a notice recipient list in XML into NoticeRecipient records, and builds such a list from
 * an edition 7.0 alarm code. parseNoticeRecipients treats an empty list or "N" as no recipients.
 * It parses the bytes as UTF-8 with libxml2 and refuses any document type. It then walks the
 * children of the Root element, taking each element whose name begins with R as one recipient.
 * Attributes are matched without regard to case and are trimmed, and the first three characters of
 * Msg choose the delivery ways. alarmRecipients produces text in that same shape.
 */
#include "appserver/notice_recipients.h"

#include "platform/text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>
#include <set>

namespace corvane::appserver {

namespace {

// Returns an empty string when the attribute is absent; the first case-insensitive match wins.
std::string attribute(xmlNodePtr node, const char* name)
{
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        if (platform::equalsNoCase(reinterpret_cast<const char*>(a->name), name)) {
            // Without a document type an attribute holds text and character references only.
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            std::string text = value ? reinterpret_cast<const char*>(value) : "";
            xmlFree(value);
            return std::string(platform::trimmed(text));
        }
    }
    return {};
}

bool ticked(const std::string& flags, std::size_t index)
{
    // Example: Msg "YnY" ticks positions 0 and 2, and a short "Y" ticks position 0 only.
    return index < flags.size() && platform::upperAscii(flags[index]) == 'Y';
}

std::string reasonOf(const xmlError* error)
{
    if (!error || !error->message)
        return "the recipient list cannot be parsed";
    std::string message = error->message;
    // Trailing newlines and spaces are cut from libxml2's message so the reason reads on one line.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return "the recipient list cannot be parsed: line " + std::to_string(error->line) + ": " + message;
}

} // namespace

std::vector<NoticeRecipient> parseNoticeRecipients(std::string_view xml)
{
    const std::string_view trimmed = platform::trimmed(xml);
    // These empty answers are checked before the size limit, which measures the untrimmed text.
    if (trimmed.empty() || trimmed == "N" || trimmed == "n")
        return {};
    if (xml.size() > MaxRecipientListBytes)
        throw NoticeRecipientsError("the recipient list is larger than " + std::to_string(MaxRecipientListBytes)
                                    + " bytes");

    static std::once_flag initialized;
    // The parser is initialized once per process, by whichever thread arrives first.
    std::call_once(initialized, [] { xmlInitParser(); });
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context)
        throw NoticeRecipientsError("out of memory");
    // The bytes are UTF-8 whatever the declaration says ("GB2312" from the form): the
    // encoding is given and the declaration's ignored. No network, no entity
    // substitution, no DTD loading, no messages on stderr.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlCtxtReadMemory(context.get(), xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", options),
        &xmlFreeDoc);
    if (!doc)
        throw NoticeRecipientsError(reasonOf(xmlCtxtGetLastError(context.get())));
    // A document type could declare entities that grow without bound when a value is read.
    if (doc->intSubset || doc->extSubset)
        throw NoticeRecipientsError("the recipient list has a document type, which it must not");
    const xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (!root || !platform::equalsNoCase(reinterpret_cast<const char*>(root->name), "Root"))
        throw NoticeRecipientsError("the recipient list has no Root element");

    std::vector<NoticeRecipient> recipients;
    std::set<std::string> seen;
    // Parsing stops after MaxRecipients recipients, and later elements are ignored.
    for (xmlNodePtr node = root->children; node && recipients.size() < MaxRecipients; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || platform::upperAscii(static_cast<char>(node->name[0])) != 'R')
            continue;
        NoticeRecipient r;
        r.id = attribute(node, "ID");
        // An element without an ID is skipped, and a repeated ID keeps only its first element.
        if (r.id.empty() || !seen.insert(r.id).second)
            continue;
        r.name = attribute(node, "Name");
        r.mobile = attribute(node, "Mob");
        r.mail = attribute(node, "Mail");
        r.type = attribute(node, "Type");
        const std::string flags = attribute(node, "Msg");
        r.message = ticked(flags, 0);
        r.shortMessage = ticked(flags, 1);
        r.byMail = ticked(flags, 2);
        recipients.push_back(std::move(r));
    }
    return recipients;
}

std::string alarmRecipients(const std::string& userId, std::int64_t alarmCode)
{
    // Example: code 4 gives Msg "YYN", 2 gives "YNN" and 3 gives "NYN"; 1 or any other code gives
    // an empty list.
    const bool message = alarmCode == 2 || alarmCode == 4;
    const bool pager = alarmCode == 3 || alarmCode == 4;
    if (!message && !pager)
        return {};
    // The user ID is escaped, so quotes or angle brackets in it cannot break the attribute.
    return "<Root><R1 ID=\"" + platform::escapeMarkup(userId) + "\" Type=\"1\" Msg=\"" + (message ? "Y" : "N")
        + (pager ? "Y" : "N") + "N\"/></Root>";
}

} // namespace corvane::appserver
