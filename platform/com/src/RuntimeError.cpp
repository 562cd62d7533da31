/*
 * Builds the error's UTF-8 text once, at construction: the number, a space, the source, a colon
 * and the description.
 */
#include "qzcom/RuntimeError.h"

#include "qzcom/Text.h"

namespace qz {

RuntimeError::RuntimeError(std::int32_t number, std::u16string source, std::u16string description)
    : number_(number), source_(std::move(source)), description_(std::move(description)),
      what_(std::to_string(number) + " " + toUtf8(source_) + ": " + toUtf8(description_)) {}

} // namespace qz
