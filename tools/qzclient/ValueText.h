#pragma once
// Values as indented text, one line per value: scalars as written below, a wrapper as the value
// it holds (null when it holds none), a record or reply object as its class followed by every
// property on the lines below, an array as its size followed by every element.
//
//   Reply: VortakResponse
//     ErrorCode: 0
//     ErrorDescr: "tutto bene"
//     Result: array(1)
//       [0]: Tabella
//         codice: "01"
//
// Texts are quoted, with \" \\ \r \n \t and \uXXXX escapes; Empty, Null and Nothing (an empty
// reference) by name; byte arrays as bytes(n) and their hex digits.

#include "qzcom/Com.h"

#include <ostream>
#include <string>
#include <string_view>

namespace qzclient {

void writeValue(std::ostream& out, std::string_view label, const VARIANT& value, int indent = 0);

// A text quoted and escaped as above.
std::string quoted(std::u16string_view text);

} // namespace qzclient
