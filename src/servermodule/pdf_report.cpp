/*
 * Lays out and paints a seven-column list report on a paged device, and builds a PDF of it whose
 * text can be read back as printed. paintReport gives the device an A4 landscape layout, then
 * ReportPainter works in a fixed order: the constructor splits the printable width among the
 * columns, layOutRows wraps every cell and sizes each row, paginate fills pages from those
 * heights, and paint draws each page. The heights that paginate adds up must match the offsets
 * that the paint methods move by, or rows spill into the footer. pdfReport paints into memory
 * through QPdfWriter, then rewrites the PDF's text maps for every character the pages can show.
 */
#include "servermodule/pdf_report.h"

#include "servermodule/pdf_text_map.h"
#include "servermodule/report_font.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace corvane::servermodule {

namespace {

// The page margin on all four sides, in millimetres, passed to the page layout.
constexpr double MarginMm = 12;
// A cell whose text wraps to more lines than this keeps the first two and a cut third.
constexpr int MaxCellLines = 3;
// Device units per inch of the PDF; the painter turns millimetres into units through the device's
// logical DPI, so at 600 dpi one millimetre is 600/25.4 ≈ 23.6 units.
constexpr int PdfResolution = 600;
// Shares of the printable width, per column in the order of Column.
constexpr std::array<double, ColumnCount> ColumnShares = {8, 21, 12, 10, 10, 26, 13};

// Converts with an explicit length, so the whole UTF-8 string is taken even if it holds a NUL
// byte.
QString q(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The printable area is 297 − 24 = 273 mm wide and 210 − 24 = 186 mm high.
QPageLayout reportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

// Every face of the report and both fonts given to the glyph map are built here, so they share one
// style strategy.
QFont reportFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Unshaped text keeps the font's own glyph of every character: contextual forms and
    // ligatures ("fi") have no entry in the PDF's text map and could not be read back.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

/// A font of the report with its measures on the device.
struct Face {
    // The font that is set on the painter when this face draws.
    QFont font;
    // Measured against the paint device, so widths and line spacing come out in the same units the
    // painter draws in.
    QFontMetricsF metrics;
    // Line spacing in device units; every row, header and block height is a multiple of it plus
    // millimetre padding.
    double line;

    // The metrics are built from f rather than from the font member, so their order of declaration
    // does not matter here.
    Face(const QFont& f, const QPaintDevice& device) : font(f), metrics(f, &device), line(metrics.lineSpacing()) { }
};

// The info and cell faces have the same size and weight but are measured separately; the footer
// face is 8.5 pt.
struct Faces {
    Face company, title, info, heading, cell, foot;

    // The family follows the document's code page, so the same faces serve the measuring and the
    // painting.
    Faces(const QString& family, const QPaintDevice& device)
        : company(reportFont(family, 15, true), device), title(reportFont(family, 13, true), device),
          info(reportFont(family, 9, false), device), heading(reportFont(family, 9, true), device),
          cell(reportFont(family, 9, false), device), foot(reportFont(family, 8.5, false), device)
    {
    }
};

/// A cell's text as lines that fit its width.
using CellLines = std::vector<QString>;

// One list row after wrapping: the lines of each column and the row's full height, padding
// included.
struct RowLayout {
    std::array<CellLines, ColumnCount> cells;
    // Set by layOutRows and read by both paginate and paintRow.
    double height = 0;
};

/// One page: the rows it carries and whether the end of the list (total, once-only
/// blocks) stands on it.
struct Page {
    // Index into m_rows of the page's first row.
    std::size_t firstRow = 0;
    // Zero on a page that carries only the end of the list.
    std::size_t rowCount = 0;
    // Only the last page that paginate pushes has this set.
    bool hasEnd = false;
};

class ReportPainter {
public:
    // The faces are measured on the device, so the page layout must already be set; paintReport
    // does this before it builds the painter.
    ReportPainter(const ReportDocument& document, QPagedPaintDevice& device)
        : m_document(document), m_device(device), m_faces(reportFontFamily(document.codePage), device)
    {
        // Width and height of the printable area in device units, the page less its margins.
        m_width = device.width();
        m_height = device.height();
        m_mm = device.logicalDpiY() / 25.4;
        m_padding = 1.2 * m_mm;
        // The shares add up to 100, so each is a percentage: the first column gets 8% of 273 mm,
        // about 21.8 mm. Each column starts where the one before it ends.
        double left = 0;
        double shares = 0;
        for (double share : ColumnShares)
            shares += share;
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            m_columnLeft[c] = left;
            m_columnWidth[c] = m_width * ColumnShares[c] / shares;
            left += m_columnWidth[c];
        }
    }

    // Layout and pagination run before painting starts, because every page prints the total page
    // count.
    void paint()
    {
        layOutRows();
        paginate();
        QPainter painter;
        if (!painter.begin(&m_device))
            throw std::runtime_error("the report's pages cannot be painted");
        for (std::size_t p = 0; p < m_pages.size(); ++p) {
            // The device opens on its first page, so a new page is started only before the second
            // page and each one after it.
            if (p > 0 && !m_device.newPage())
                throw std::runtime_error("a new page cannot be started");
            paintPage(painter, m_pages[p], static_cast<int>(p) + 1);
        }
        if (!painter.end())
            throw std::runtime_error("the report's pages cannot be finished");
    }

private:
    // Returns at least one line, so an empty cell still takes one line of height.
    CellLines wrap(const QString& text, const Face& face, double width, int maxLines) const
    {
        // Text that fits needs no layout.
        if (text.isEmpty() || face.metrics.horizontalAdvance(text) <= width)
            return {text};
        QTextLayout layout(text, face.font, &m_device);
        QTextOption option;
        // A word longer than the column is broken inside the word rather than overflowing it.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        CellLines lines;
        std::vector<int> starts;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // The start of each line is kept, so the tail of the text can be cut where the last
            // allowed line begins.
            starts.push_back(line.textStart());
            lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (static_cast<int>(lines.size()) > maxLines) {
            // The rest of the text on the last line, cut where it no longer fits.
            const QString rest = text.mid(starts[static_cast<std::size_t>(maxLines - 1)]).trimmed();
            lines.resize(static_cast<std::size_t>(maxLines));
            lines.back() = face.metrics.elidedText(rest, Qt::ElideRight, width);
        }
        return lines;
    }

    // Rows are laid out once, in document order, so m_rows[r] matches document.rows[r].
    void layOutRows()
    {
        const double cellLine = m_faces.cell.line;
        m_rows.reserve(m_document.rows.size());
        for (const ReportRow& row : m_document.rows) {
            RowLayout layout;
            std::size_t lines = 1;
            for (std::size_t c = 0; c < ColumnCount; ++c) {
                // A line break or tab kept in the database is a blank on the page.
                layout.cells[c] = wrap(q(row[c]).simplified(), m_faces.cell, m_columnWidth[c] - 2 * m_padding, MaxCellLines);
                lines = std::max(lines, layout.cells[c].size());
            }
            // 0.8 mm above and below the lines; paintRow puts its first baseline 0.8 mm below the
            // row's top.
            layout.height = static_cast<double>(lines) * cellLine + 2 * 0.8 * m_mm;
            m_rows.push_back(std::move(layout));
        }
    }

    // Must stay in step with paintHeader: company line, title line plus 2 mm, info line plus 2 mm.
    double headerHeight() const
    {
        return m_faces.company.line + m_faces.title.line + 2 * m_mm + m_faces.info.line + 2 * m_mm;
    }
    // 1.2 mm above and below the text, as paintHeadings draws it.
    double headingRowHeight() const { return m_faces.heading.line + 2 * 1.2 * m_mm; }
    // Equals what paintBlock moves y by: 1 mm before and 1 mm after the lines, or 2.2 lines plus 2
    // mm for a sign-in block. An empty block takes no room.
    double blockHeight(const ReportBlock& block, bool signIn) const
    {
        if (block.empty())
            return 0;
        // A sign-in block is one row of names with room to sign below them.
        const double lines = signIn ? 2.2 : static_cast<double>(block.lines.size());
        return lines * m_faces.foot.line + 2 * m_mm;
    }
    double pageNumberHeight() const { return m_faces.foot.line + 1.5 * m_mm; }
    // Room kept at the bottom of every page: the page number line plus the blocks printed on each
    // page.
    double footerHeight() const
    {
        double height = pageNumberHeight();
        if (m_document.note.everyPage)
            height += blockHeight(m_document.note, false);
        if (m_document.signIn.everyPage)
            height += blockHeight(m_document.signIn, true);
        return height;
    }
    // Room the end of the list needs: the total line with 2 mm, then the blocks printed only once.
    double endHeight() const
    {
        double height = m_faces.heading.line + 2 * m_mm;
        if (!m_document.note.everyPage)
            height += blockHeight(m_document.note, false);
        if (!m_document.signIn.everyPage)
            height += blockHeight(m_document.signIn, true);
        return height;
    }

    // A row goes onto a new page only when the current page already holds a row, so a row taller
    // than the free space sits alone on its page. If the end does not fit after the last row, it
    // moves to a page with no rows. There is always at least one page, and the last one has the
    // end.
    void paginate()
    {
        const double top = headerHeight() + headingRowHeight();
        const double bottom = m_height - footerHeight();
        Page page;
        double y = top;
        // With no rows there is one page, and the end never moves off it.
        if (m_rows.empty())
            y += m_faces.cell.line + 4 * m_mm; // the line that says nothing matched
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            if (page.rowCount > 0 && y + m_rows[r].height > bottom) {
                m_pages.push_back(page);
                page = Page{r, 0, false};
                y = top;
            }
            ++page.rowCount;
            y += m_rows[r].height;
        }
        // An empty last page gets firstRow equal to the row count, so paintPage's row loop draws
        // nothing.
        if (page.rowCount > 0 && y + endHeight() > bottom) {
            m_pages.push_back(page);
            page = Page{m_rows.size(), 0, false};
        }
        page.hasEnd = true;
        m_pages.push_back(page);
    }

    /// One line of text with its top at y, cut with "…" where it is wider than `width`.
    void text(QPainter& painter, const Face& face, double x, double y, double width, const QString& text,
              Qt::Alignment align = Qt::AlignLeft) const
    {
        // The centering offset uses the shown width, so a cut text is centered as it appears on
        // the page.
        const QString shown = face.metrics.elidedText(text, Qt::ElideRight, width);
        double left = x;
        if (align & Qt::AlignHCenter)
            left += (width - face.metrics.horizontalAdvance(shown)) / 2;
        painter.setFont(face.font);
        // drawText puts the baseline at the point, so the ascent is added to put the text's top at
        // y.
        painter.drawText(QPointF(left, y + face.metrics.ascent()), shown);
    }

    double paintHeader(QPainter& painter) const
    {
        double y = 0;
        text(painter, m_faces.company, 0, y, m_width, q(m_document.company), Qt::AlignHCenter);
        y += m_faces.company.line;
        text(painter, m_faces.title, 0, y, m_width, q(m_document.title), Qt::AlignHCenter);
        y += m_faces.title.line + 2 * m_mm;
        // The print date and every condition share one line, six spaces apart; a line that is too
        // wide is cut at the right.
        QString info = q(m_document.printDateCaption + m_document.colon + m_document.printDate);
        for (const ReportCondition& condition : m_document.conditions)
            info += QStringLiteral("      ") + q(condition.caption + m_document.colon + condition.value);
        text(painter, m_faces.info, 0, y, m_width, info);
        return y + m_faces.info.line + 2 * m_mm;
    }

    // Returns the y just below the heading row, where the first list row starts.
    double paintHeadings(QPainter& painter, double y) const
    {
        const double height = headingRowHeight();
        painter.fillRect(QRectF(0, y, m_width, height), QColor(0xEE, 0xF1, 0xF4));
        // A heavier rule above the headings and a lighter one below them.
        painter.setPen(QPen(Qt::black, 0.35 * m_mm));
        painter.drawLine(QPointF(0, y), QPointF(m_width, y));
        painter.setPen(QPen(Qt::black, 0.2 * m_mm));
        painter.drawLine(QPointF(0, y + height), QPointF(m_width, y + height));
        painter.setPen(Qt::black);
        for (std::size_t c = 0; c < ColumnCount; ++c)
            text(painter, m_faces.heading, m_columnLeft[c] + m_padding, y + 1.2 * m_mm, m_columnWidth[c] - 2 * m_padding,
                 q(m_document.columns[c]));
        return y + height;
    }

    // No eliding is needed here: wrap has already made every line fit its column.
    double paintRow(QPainter& painter, const RowLayout& row, double y) const
    {
        const Face& face = m_faces.cell;
        painter.setFont(face.font);
        painter.setPen(Qt::black);
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            // Wrapped lines fit their column already.
            double baseline = y + 0.8 * m_mm + face.metrics.ascent();
            for (const QString& line : row.cells[c]) {
                painter.drawText(QPointF(m_columnLeft[c] + m_padding, baseline), line);
                baseline += face.line;
            }
        }
        // A thin light rule along the bottom edge of each row.
        painter.setPen(QPen(QColor(0xC8, 0xCD, 0xD2), 0.1 * m_mm));
        painter.drawLine(QPointF(0, y + row.height), QPointF(m_width, y + row.height));
        painter.setPen(Qt::black);
        return y + row.height;
    }

    // Returns the y below the block, moving by exactly blockHeight for the same block.
    double paintBlock(QPainter& painter, const ReportBlock& block, bool signIn, double y) const
    {
        if (block.empty())
            return y;
        const double line = m_faces.foot.line;
        y += m_mm;
        if (signIn) {
            // The names side by side, each with its share of the width.
            const double share = m_width / static_cast<double>(block.lines.size());
            for (std::size_t i = 0; i < block.lines.size(); ++i)
                text(painter, m_faces.foot, share * static_cast<double>(i), y, share - 2 * m_mm, q(block.lines[i]));
            return y + 2.2 * line + m_mm;
        }
        // A rule 0.5 mm above the first line sets the note apart.
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.1 * m_mm));
        painter.drawLine(QPointF(0, y - 0.5 * m_mm), QPointF(m_width, y - 0.5 * m_mm));
        painter.setPen(Qt::black);
        for (const std::string& entry : block.lines) {
            text(painter, m_faces.foot, 0, y, m_width, q(entry));
            y += line;
        }
        return y + m_mm;
    }

    void paintPage(QPainter& painter, const Page& page, int number) const
    {
        double y = paintHeader(painter);
        // A page that carries only the end of the list has no column headings, unless the list is
        // empty, in which case its one page shows them above the no-rows line.
        const bool listed = page.rowCount > 0 || m_rows.empty();
        if (listed)
            y = paintHeadings(painter, y);
        if (m_rows.empty()) {
            text(painter, m_faces.cell, 0, y + 2 * m_mm, m_width, q(m_document.noRowsText), Qt::AlignHCenter);
            y += m_faces.cell.line + 4 * m_mm;
        }
        for (std::size_t r = page.firstRow; r < page.firstRow + page.rowCount; ++r)
            y = paintRow(painter, m_rows[r], y);
        if (page.hasEnd) {
            y += m_mm;
            // The total line is left out for an empty list, but its height is still added so the
            // blocks stand where endHeight counted them.
            if (!m_rows.empty())
                text(painter, m_faces.heading, 0, y, m_width, q(m_document.totalText));
            y += m_faces.heading.line + m_mm;
            if (!m_document.note.everyPage)
                y = paintBlock(painter, m_document.note, false, y);
            if (!m_document.signIn.everyPage)
                paintBlock(painter, m_document.signIn, true, y);
        }

        // The footer always starts at the height footerHeight reserved, whatever the rows used.
        double foot = m_height - footerHeight();
        if (m_document.note.everyPage)
            foot = paintBlock(painter, m_document.note, false, foot);
        if (m_document.signIn.everyPage)
            foot = paintBlock(painter, m_document.signIn, true, foot);
        // The page number sits on the last line of the printable area and needs the page count,
        // which is why pagination runs first.
        text(painter, m_faces.foot, 0, m_height - m_faces.foot.line, m_width,
             q(m_document.pageNumber(number, static_cast<int>(m_pages.size()))), Qt::AlignHCenter);
    }

    const ReportDocument& m_document;
    QPagedPaintDevice& m_device;
    Faces m_faces;
    double m_width = 0;
    double m_height = 0;
    double m_mm = 1;
    double m_padding = 0;
    std::array<double, ColumnCount> m_columnLeft{};
    std::array<double, ColumnCount> m_columnWidth{};
    std::vector<RowLayout> m_rows;
    std::vector<Page> m_pages;
};

} // namespace

// The layout must be set before ReportPainter is built, because its faces and column widths are
// measured on the device.
void paintReport(const ReportDocument& document, QPagedPaintDevice& device)
{
    if (!device.setPageLayout(reportPageLayout()))
        throw std::runtime_error("the device takes no A4 landscape page");
    ReportPainter(document, device).paint();
}

// Returns the PDF's bytes after its text maps have been corrected with the glyph aliases.
std::string pdfReport(const ReportDocument& document)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setTitle(q(document.title));
        writer.setCreator(QStringLiteral("BANKLISTS"));
        paintReport(document, writer);
    }
    std::string pdf(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    // Every text the pages show, in the two weights they use.
    QString text = q(document.company + document.title + document.printDateCaption + document.colon
                     + document.printDate + document.noRowsText + document.totalText
                     + document.pageNumber(1234567890, 1234567890));
    for (const ReportCondition& condition : document.conditions)
        text += q(condition.caption + condition.value);
    for (const std::string& caption : document.columns)
        text += q(caption);
    for (const ReportRow& row : document.rows)
        for (const std::string& cell : row)
            text += q(cell);
    for (const ReportBlock* block : {&document.note, &document.signIn})
        for (const std::string& line : block->lines)
            text += q(line);
    // Added because elided texts end with this character.
    text += QStringLiteral("…");
    const QString family = reportFontFamily(document.codePage);
    // One regular and one bold font, the two weights the pages use, decide which code points share
    // a glyph with a shown character.
    applyGlyphAliases(pdf, glyphAliases({reportFont(family, 9, false), reportFont(family, 9, true)}, text));
    return pdf;
}

} // namespace corvane::servermodule
