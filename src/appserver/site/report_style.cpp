// The report pages' one style sheet, served by the site itself: the pages carry no style
// or script of their own, so the site's policy can forbid both inline.
#include "appserver/site/report_page.h"

namespace corvane::appserver::site {

const std::string& reportStyleSheet()
{
    static const std::string sheet = R"CSS(
:root { color-scheme: light; --ink: #1f2933; --muted: #5f6b7a; --line: #d5dbe3; --head: #eef2f7; --accent: #1d4f91; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 1200px; padding: 24px 28px 40px; color: var(--ink); background: #fff;
  font-family: "Noto Sans CJK SC", "Noto Sans CJK TC", "Microsoft YaHei", "PingFang SC", sans-serif;
  font-size: 15px; line-height: 1.5; }
.report-head { display: grid; grid-template-columns: 1fr auto; gap: 2px 24px; align-items: end;
  border-bottom: 2px solid var(--accent); padding-bottom: 12px; margin-bottom: 16px; }
.company { grid-column: 1; margin: 0; color: var(--muted); font-size: 14px; }
h1 { grid-column: 1; margin: 0; font-size: 24px; font-weight: 600; }
.print-date { grid-column: 1; margin: 0; color: var(--muted); font-size: 14px; }
.files { grid-column: 2; grid-row: 1 / span 3; display: flex; gap: 8px; flex-wrap: wrap; justify-content: flex-end; }
.files a, .page-links a { color: var(--accent); text-decoration: none; border: 1px solid var(--accent);
  border-radius: 4px; padding: 4px 12px; white-space: nowrap; }
.files a:hover, .page-links a:hover { background: var(--accent); color: #fff; }
.conditions dl { display: flex; flex-wrap: wrap; gap: 4px 28px; margin: 0 0 14px; font-size: 14px; }
.conditions dl div { display: flex; gap: 6px; }
.conditions dt { color: var(--muted); }
.conditions dd { margin: 0; }
table.rows { width: 100%; border-collapse: collapse; font-size: 14px; }
table.rows th { background: var(--head); text-align: left; font-weight: 600; white-space: nowrap; }
table.rows th, table.rows td { border: 1px solid var(--line); padding: 6px 8px; vertical-align: top; }
table.rows tbody tr:nth-child(even) td { background: #f8fafc; }
table.rows td.code, table.rows td.swift, table.rows td.phone { white-space: nowrap; }
.no-rows { padding: 24px; text-align: center; color: var(--muted); border: 1px dashed var(--line); }
.total { margin: 10px 0 0; font-weight: 600; }
.pages { display: flex; flex-wrap: wrap; gap: 8px 16px; align-items: center; justify-content: space-between;
  margin: 14px 0 0; color: var(--muted); font-size: 14px; }
.page-links { display: flex; flex-wrap: wrap; gap: 6px; align-items: center; }
.page-links .current { border: 1px solid var(--ink); border-radius: 4px; padding: 4px 12px; color: var(--ink);
  font-weight: 600; }
.page-links .gap { padding: 0 2px; }
footer { display: grid; grid-template-columns: 1fr 1fr; gap: 24px; margin-top: 24px; padding-top: 14px;
  border-top: 1px solid var(--line); font-size: 14px; }
footer h2 { margin: 0 0 6px; font-size: 14px; color: var(--muted); font-weight: 600; }
footer p { margin: 0 0 2px; }
.sign-in ul { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: 12px 28px; }
.sign-in li { display: flex; align-items: flex-end; gap: 6px; }
.sign-line { display: inline-block; width: 110px; border-bottom: 1px solid var(--ink); height: 1.2em; }
.refused { margin: 48px auto; max-width: 560px; text-align: center; }
.refused h1 { margin-bottom: 12px; }
.refused p { color: var(--muted); }
@media (max-width: 700px) {
  body { padding: 14px 14px 28px; font-size: 15px; }
  .report-head { grid-template-columns: 1fr; }
  .files { grid-column: 1; grid-row: auto; justify-content: flex-start; margin-top: 8px; }
  h1 { font-size: 21px; }
  table.rows, table.rows tbody, table.rows tr, table.rows td { display: block; width: 100%; }
  table.rows thead { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0); }
  table.rows tr { border: 1px solid var(--line); border-radius: 6px; margin-bottom: 10px; padding: 6px 10px; }
  table.rows tbody tr:nth-child(even) td { background: none; }
  table.rows td { border: 0; padding: 3px 0; display: grid; grid-template-columns: 6.5em 1fr; gap: 8px; }
  table.rows td::before { content: attr(data-label); color: var(--muted); }
  table.rows td:empty { display: none; }
  table.rows td.code { font-weight: 600; }
  footer { grid-template-columns: 1fr; }
  .pages { flex-direction: column; align-items: flex-start; }
}
)CSS";
    return sheet;
}

} // namespace corvane::appserver::site
