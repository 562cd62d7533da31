// The Collection object, through its interface and through IDispatch.

#include "qzcom/Collection.h"

#include "TestSupport.h"

using qz::Variant;

namespace {

// Checks a collection's positions, keys, insertion order, copying, errors and enumeration, each
// test on a new collection made with the fixture. Most calls go through the qz::collection
// helpers, while inserting before or after an item, removing and enumerating use the interface
// itself, where failures are HRESULTs instead of exceptions. The collection is released before the
// base class's TearDown, because members are otherwise destroyed only after TearDown has returned.
class CollectionTest : public BalancedTest {
protected:
    void TearDown() override {
        c.reset();
        BalancedTest::TearDown();
    }
    qz::ComPtr<_Collection> c = qz::createCollection();

    // Only a qz::RuntimeError is caught, so another kind of exception leaves the helper and fails
    // the test by itself. A call that raises nothing is recorded as a failure and the test goes
    // on.
    void expectError(std::int32_t number, auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const qz::RuntimeError& e) {
            EXPECT_EQ(e.number(), number);
        }
    }
};

TEST_F(CollectionTest, ItemsByPositionAndKeyInAnyCase) {
    qz::collectionAdd(c.get(), Variant::fromString(u"alpha"), u"First");
    // Added without a key, so this item can be reached by position only.
    qz::collectionAdd(c.get(), Variant::fromInt32(2));
    qz::collectionAdd(c.get(), Variant::fromString(u"gamma"), u"third");
    EXPECT_EQ(qz::collectionCount(c.get()), 3);
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromInt32(1)).toString(), u"alpha");
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromDouble(2)).toInt32(), 2);
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromString(u"FIRST")).toString(), u"alpha");
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromString(u"Third")).toString(), u"gamma");

    // Positions run from 1 to the count, here 3, so 0 and 4 are the nearest values outside on
    // either side; an unknown key raises the same number.
    expectError(5, [&] { qz::collectionItem(c.get(), Variant::fromInt32(0)); });
    expectError(5, [&] { qz::collectionItem(c.get(), Variant::fromInt32(4)); });
    expectError(5, [&] { qz::collectionItem(c.get(), Variant::fromString(u"fourth")); });
    // Keys clash without regard to case: "first" meets "First". The count below shows that the
    // refused item was not added.
    expectError(457, [&] { qz::collectionAdd(c.get(), Variant::fromInt32(9), u"first"); });
    EXPECT_EQ(qz::collectionCount(c.get()), 3);
}

TEST_F(CollectionTest, AddBeforeOrAfterAndRemove) {
    qz::collectionAdd(c.get(), Variant::fromString(u"b"), u"b");
    // A call through the vtable passes all four arguments, so a missing Variant stands for each
    // optional one left out.
    Variant a = Variant::fromString(u"a"), d = Variant::fromString(u"d"), missing = Variant::missing();
    Variant one = Variant::fromInt32(1), keyB = Variant::fromString(u"B");
    // The third argument places the item before position 1 and the fourth, in the next call, after
    // the key B: b becomes a, b and then a, b, d.
    ASSERT_EQ(c->Add(a.get(), missing.get(), one.get(), missing.get()), S_OK);
    ASSERT_EQ(c->Add(d.get(), missing.get(), missing.get(), keyB.get()), S_OK);
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromInt32(1)).toString(), u"a");
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromInt32(3)).toString(), u"d");
    // A place before and a place after cannot be given together.
    EXPECT_NE(c->Add(d.get(), missing.get(), one.get(), one.get()), S_OK);
    ASSERT_EQ(c->Remove(keyB.get()), S_OK);
    EXPECT_EQ(qz::collectionCount(c.get()), 2);
    EXPECT_EQ(c->Remove(keyB.get()), qz::hresultOf(5));
    // With b removed, d has moved from position 3 to 2.
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromInt32(2)).toString(), u"d");
}

TEST_F(CollectionTest, ItemsAreCopiesAndObjectsShared) {
    qz::ComPtr<Counted> object = qz::make<Counted>();
    Variant text = Variant::fromString(u"kept");
    qz::collectionAdd(c.get(), text);
    qz::collectionAdd(c.get(), Variant::fromUnknown(object->unknown()));
    // Changes the caller's string in place; the collection still gives "kept" only if it took a
    // copy when the item was added.
    text.raw().bstrVal[0] = u'X';
    EXPECT_EQ(qz::collectionItem(c.get(), Variant::fromInt32(1)).toString(), u"kept");
    const Variant held = qz::collectionItem(c.get(), Variant::fromInt32(2));
    EXPECT_EQ(held.raw().punkVal, object->unknown());
}

TEST_F(CollectionTest, EnumeratesInOrder) {
    for (LONG i = 1; i <= 3; ++i)
        qz::collectionAdd(c.get(), Variant::fromInt32(i * 10));
    qz::ComPtr<IUnknown> unknown;
    ASSERT_EQ(c->_NewEnum(unknown.put()), S_OK);
    qz::ComPtr<IEnumVARIANT> items = unknown.as<IEnumVARIANT>();
    ASSERT_TRUE(items);
    // One element more than the collection holds, so Next runs short: it returns S_FALSE and sets
    // fetched to 3, and only those three elements may be read.
    VARIANT got[4];
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(4, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(got[i].lVal, static_cast<LONG>((i + 1) * 10));
        // The caller owns what Next hands out and clears each element.
        VariantClear(&got[i]);
    }
    qz::ComPtr<IEnumVARIANT> again;
    ASSERT_EQ(items->Reset(), S_OK);
    ASSERT_EQ(items->Skip(2), S_OK);
    // The clone takes over the position as well: after two skipped items its first Next gives the
    // third, 30.
    ASSERT_EQ(items->Clone(again.put()), S_OK);
    ASSERT_EQ(again->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].lVal, 30);
    VariantClear(&got[0]);
}

TEST_F(CollectionTest, LateBoundAndCreatableByProgId) {
    qz::ComPtr<IDispatch> byProgId = qz::createObject<IDispatch>(u"QZCOM.collection");
    qz::callMethod(byProgId.get(), u"add",
                   {Variant::fromString(u"x"), qz::named(u"KEY", Variant::fromString(u"k"))});
    EXPECT_EQ(qz::callMethod(byProgId.get(), u"Count").toInt32(), 1);
    EXPECT_EQ(qz::callMethod(byProgId.get(), u"item", {Variant::fromString(u"K")}).toString(), u"x");
    try {
        // The collection holds one item, so position 2 is out of range and the error has to come
        // back through IDispatch with its number and text.
        qz::callMethod(byProgId.get(), u"Item", {Variant::fromInt32(2)});
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), u"Invalid procedure call or argument");
    }
}

} // namespace
