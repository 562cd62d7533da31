#pragma once
// Variables of automation types: a string, a number, an interface pointer, a VARIANT or an
// array stored at an address as the C++ type of its VARTYPE (a BSTR, a SHORT, an IDispatch*,
// ...): a record's field, an array's element, or the variable a by-reference argument names.
// Internal to the runtime.

#include "qzcom/Variant.h"

namespace qz::detail {

// A shallow view of the value in a variable of type vt: no copy, no reference added. A
// VARIANT variable gives the VARIANT itself. false (view left alone) when vt is no type a
// variable can have: a row of AutomationTypes.def, VT_VARIANT or an array.
bool viewVariable(VARTYPE vt, const void* variable, VARIANT& view);

// Frees what a variable of type vt holds and leaves it empty (null, or VT_EMPTY): a string is
// freed, an object released, an array destroyed, a VARIANT cleared; a number holds nothing to
// free. A VARIANT that cannot be cleared or an array that cannot be destroyed (a locked array)
// stays as it was, and that failure is returned.
HRESULT releaseVariable(VARTYPE vt, void* variable);

// Moves value into a variable of type vt, first releasing what the variable held (a failure to
// release is not reported: the old value is replaced whatever happens). value holds a value of
// type vt, or for a VARIANT variable any value, which moves in whole; it is left Empty. false,
// with value cleared and the variable untouched, when vt is no type a variable can have.
bool storeVariable(VARTYPE vt, void* variable, VARIANT& value);

} // namespace qz::detail
