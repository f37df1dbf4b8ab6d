/*
 * Picks, at compile time, the feature set of the edition this copy is built as. Edition 9 turns
 * every feature on and edition 7 turns every one off, and the static assertion stops the build for
 * any other value of CORVANE_EDITION.
 */
#include "module/edition/edition.h"

// The one place that reads the edition the layer is being compiled for.
#ifndef CORVANE_EDITION
#error "edition.cpp is compiled once per edition, with CORVANE_EDITION set"
#endif

namespace corvane::module {

namespace {

constexpr EditionFeatures edition9{
    .edition = 9,
    .completionNotice = true,
    .hourlyCycle = true,
    .webReport = true,
    .labelledEdits = true,
    .dataSetTextConversion = true,
    .inventoryCategoryLabels = true,
    .queryButtonRule = true,
    .dateValidityTest = true,
    .quietWhileCancelFocused = true,
};

constexpr EditionFeatures edition7{
    .edition = 7,
    .completionNotice = false,
    .hourlyCycle = false,
    .webReport = false,
    .labelledEdits = false,
    .dataSetTextConversion = false,
    .inventoryCategoryLabels = false,
    .queryButtonRule = false,
    .dateValidityTest = false,
    .quietWhileCancelFocused = false,
};

static_assert(CORVANE_EDITION == 9 || CORVANE_EDITION == 7, "the plug-in comes in editions 9.0 and 7.0");

} // namespace

const EditionFeatures& edition()
{
    // Any value but 7 gives edition 9, and the assertion above allows only 9 besides.
    return CORVANE_EDITION == 7 ? edition7 : edition9;
}

} // namespace corvane::module
