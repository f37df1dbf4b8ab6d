#pragma once

namespace corvane::toolkit {
class ComponentRegistry;
}

namespace corvane::module {

/// The module's controls by class name, so that form resources can create them (edition
/// 7.0 without the labelled edits TKwEdit, TKwDBEdit and TKwBtnDBEdit), falling back on
/// the toolkit's classes. The registry belongs to this library: a second plug-in in the
/// same process keeps its own.
const toolkit::ComponentRegistry& moduleControls();

} // namespace corvane::module
