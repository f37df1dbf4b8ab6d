#pragma once

namespace corvane::module {

/// Registers the module's controls with the toolkit's component registry, so that form
/// resources can create them by class name (edition 7.0 without the labelled edits
/// TKwEdit, TKwDBEdit and TKwBtnDBEdit). Call once at start, before the first form is
/// loaded; calling again does no harm.
void registerModuleControls();

} // namespace corvane::module
