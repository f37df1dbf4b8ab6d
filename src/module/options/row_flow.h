#pragma once

namespace corvane::toolkit {
class Control;
} // namespace corvane::toolkit

namespace corvane::module {

/// Lays out the rows of a container once its texts are translated: a radio button or
/// check box becomes as wide as its caption needs, and a control that stood right of its
/// neighbour stays at its designed place or moves just right of the neighbour when that
/// one grew. Controls designed on top of each other (alternative panels) are left alone.
/// The texts of a row sit in one line at every language ("每 [1] 个月的" and "Every [1]
/// month(s) on day").
void flowRows(toolkit::Control& container);

/// Widens the container when a child reaches closer than `margin` to its right edge;
/// its new width.
int growToHold(toolkit::Control& container, int margin);

} // namespace corvane::module
