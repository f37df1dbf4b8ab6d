/*
 * Implements a date dialog whose own bar, a year spin box and a month combo box, replaces the
 * calendar's hidden navigation. When the calendar moves to another page, it writes the page into
 * the bar under signal blockers. A change in the bar calls showMonth, so neither side triggers the
 * other in a loop. A change of selection updates the chosen-date line through updateChosen. In
 * Republic mode the spin box holds year − 1911, and pageFromBar adds the offset back before
 * paging.
 */
#include "shell/ui/date_picker_dialog.h"

#include "shell/ui/dialog_buttons.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace corvane::shell {

namespace {

// Republic years count from 1912; the first valid date of an eight-digit date text is
// in 1753.
constexpr int RocOffset = 1911;
constexpr int FirstYear = 1753;
constexpr int LastYear = 9999;

} // namespace

QString DatePickerDialog::yearText(int gregorianYear) const
{
    // Example: 2026 gives "民国115年" in Republic mode and "2026年" otherwise.
    return m_roc ? m_texts.text("DateRocYear", "民国%1年").arg(gregorianYear - RocOffset)
                 : m_texts.text("DateYear", "%1年").arg(gregorianYear);
}

QDate DatePickerDialog::parseDateText(const std::string& text)
{
    // Exactly eight ASCII digits are required; "2026-1-5" or "2026010" gives an invalid date.
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    // QDate rejects impossible parts, so "20260230" and "20261301" become invalid; a valid date
    // before 1753 is rejected as well.
    const QDate date(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2)));
    return date.isValid() && date.year() >= FirstYear ? date : QDate();
}

DatePickerDialog::DatePickerDialog(bool rocCalendar, const std::string& baseDate, ShellTexts texts, QWidget* parent)
    : QDialog(parent), m_roc(rocCalendar), m_texts(std::move(texts))
{
    setObjectName("DatePickerDialog");
    setWindowTitle(rocCalendar ? m_texts.text("DateRocTitle", "选择日期（民国纪年）") : m_texts.text("DateTitle", "选择日期"));
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    auto* previous = new QToolButton(this);
    previous->setObjectName("previousMonth");
    previous->setArrowType(Qt::LeftArrow);
    auto* next = new QToolButton(this);
    next->setObjectName("nextMonth");
    next->setArrowType(Qt::RightArrow);
    m_year = new QSpinBox(this);
    m_year->setObjectName("year");
    // The box holds the year as the company writes it.
    m_year->setRange(rocCalendar ? std::max(1, FirstYear - RocOffset) : FirstYear,
                     rocCalendar ? LastYear - RocOffset : LastYear);
    // The year's wording around the number: "%1" stands for it.
    const QString yearSpin =
        rocCalendar ? m_texts.text("DateRocYearSpin", "民国 %1 年") : m_texts.text("DateYearSpin", "%1 年");
    // The wording before "%1" becomes the prefix and the wording after its two characters the
    // suffix. "民国 %1 年" gives "民国 " and " 年"; a text without "%1" shows the bare number.
    const qsizetype number = yearSpin.indexOf("%1");
    m_year->setPrefix(number < 0 ? QString() : yearSpin.left(number));
    m_year->setSuffix(number < 0 ? QString() : yearSpin.mid(number + 2));
    m_month = new QComboBox(this);
    m_month->setObjectName("month");
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(m_texts.text("DateMonth", "%1 月").arg(month));
    bar->addWidget(previous);
    bar->addStretch(1);
    bar->addWidget(m_year);
    bar->addWidget(m_month);
    bar->addStretch(1);
    bar->addWidget(next);
    layout->addLayout(bar);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName("calendar");
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    // Weekday names in the interface's language, whatever the machine's locale.
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    // These limits match the spin box range, so the calendar cannot page beyond what the bar can
    // show.
    m_calendar->setMinimumDate(QDate(FirstYear, 1, 1));
    m_calendar->setMaximumDate(QDate(LastYear, 12, 31));
    layout->addWidget(m_calendar, 1);

    m_chosen = new QLabel(this);
    m_chosen->setObjectName("chosen");
    m_chosen->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_chosen);

    auto* buttons = okCancelButtons(*this, m_texts);
    // A ResetRole button emits neither accepted nor rejected, so "today" selects the date without
    // closing the dialog.
    auto* today = buttons->addButton(m_texts.text("DateToday", "今天"), QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);

    connect(today, &QPushButton::clicked, this, [this] { setDate(QDate::currentDate()); });
    // Activating a date (double click or Enter) accepts at once, without the OK button.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { updateChosen(); });
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        // Blocked so that updating the bar does not fire pageFromBar and page the calendar again.
        const QSignalBlocker yearBlock(m_year);
        const QSignalBlocker monthBlock(m_month);
        m_year->setValue(m_roc ? year - RocOffset : year);
        m_month->setCurrentIndex(month - 1);
    });
    // The spin value is converted back to Gregorian before paging; the month comes from the combo
    // index, which is always 1 to 12.
    auto pageFromBar = [this] { showMonth(m_year->value() + (m_roc ? RocOffset : 0), m_month->currentIndex() + 1); };
    connect(m_year, &QSpinBox::valueChanged, this, pageFromBar);
    connect(m_month, &QComboBox::currentIndexChanged, this, pageFromBar);
    connect(previous, &QToolButton::clicked, m_calendar, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, m_calendar, &QCalendarWidget::showNextMonth);

    const QDate base = parseDateText(baseDate);
    // An empty or malformed base date starts on today.
    setDate(base.isValid() ? base : QDate::currentDate());
    m_calendar->setFocus();
}

void DatePickerDialog::showMonth(int year, int month)
{
    // The year is clamped to the calendar's limits, in case a value reaching here lies outside
    // them.
    m_calendar->setCurrentPage(std::clamp(year, FirstYear, LastYear), month);
}

QDate DatePickerDialog::date() const
{
    return m_calendar->selectedDate();
}

void DatePickerDialog::setDate(const QDate& date)
{
    m_calendar->setSelectedDate(date);
    // The page is moved as well, so a selected date in another month is actually shown.
    m_calendar->setCurrentPage(date.year(), date.month());
    updateChosen();
}

std::string DatePickerDialog::dateText() const
{
    const QDate chosen = date();
    char text[16];
    // The year range keeps the year to four digits, so the text is always eight characters; the
    // buffer leaves room to spare.
    std::snprintf(text, sizeof text, "%04d%02d%02d", chosen.year(), chosen.month(), chosen.day());
    return text;
}

void DatePickerDialog::updateChosen()
{
    const QDate chosen = date();
    // Example: in Republic mode, 2026-03-05 reads "民国115年3月5日".
    m_chosen->setText(
        m_texts.text("DateChosen", "%1%2月%3日").arg(yearText(chosen.year())).arg(chosen.month()).arg(chosen.day()));
    {
        // Blocked so that syncing the bar to the selection does not page the calendar through
        // pageFromBar.
        const QSignalBlocker yearBlock(m_year);
        const QSignalBlocker monthBlock(m_month);
        m_year->setValue(m_roc ? chosen.year() - RocOffset : chosen.year());
        m_month->setCurrentIndex(chosen.month() - 1);
    }
}

} // namespace corvane::shell
