// The public header as a host includes it: first, at the global scope, and nothing else of the
// library; a record and a wrapper created by ProgID and called through the header's vtables.
#include "qzvortak/QzVortak.h"

#include <gtest/gtest.h>

namespace {

TEST(PublicHeaderHost, CallsTheLibrarysObjectsThroughTheHeader) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        const qz::ComPtr<_Comune> comune = qz::createObject<_Comune>(ProgID_Comune);
        const qz::ComPtr<wrappedString> cap = qz::createObject<wrappedString>(u"Tessaro.wrappedString");
        const qz::Bstr value(u"20121");
        ASSERT_EQ(cap->put_Value(value.get()), S_OK);
        ASSERT_EQ(comune->putref_cap(cap.get()), S_OK);
        qz::ComPtr<wrappedString> read;
        ASSERT_EQ(comune->get_cap(read.put()), S_OK);
        EXPECT_EQ(read.get(), cap.get());
        qz::Bstr text;
        ASSERT_EQ(read->get_Value(text.out()), S_OK);
        EXPECT_EQ(text.view(), u"20121");
    }
    CoUninitialize();
}

} // namespace
