#pragma once

#include "toolkit/export.h"

#include <filesystem>
#include <string>

namespace corvane::toolkit {

class Form;

/// The text of a file's properties box: name, folder, size, last change and access
/// rights, one per line; a file that cannot be read says so.
CORVANE_TOOLKIT_API std::string filePropertiesText(const std::filesystem::path& file);

/// The desktop's "properties" action on a file: a box of its properties through the
/// dialog service, owned by `owner`.
CORVANE_TOOLKIT_API void showFileProperties(const std::filesystem::path& file, Form* owner = nullptr);

} // namespace corvane::toolkit
