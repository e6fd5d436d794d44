// The COM values on their own: the layout of BSTRs and SAFEARRAYs as a Windows host lays them
// out, the deep copies of the helpers, and the conversions between VARIANTs and 1C host values.
#include "platform/com.h"
#include "variantconversion.h"

#include "testmemorymanager.h"

#include <QtTest>

#include <cstring>

namespace {

// Reads backwards from the pointer, so the memory must start at least count bytes before it. That
// holds for the length prefix of a BSTR and for the element type stored before a SAFEARRAY
// descriptor.
QByteArray bytesBefore(const void *pointer, int count)
{
    return QByteArray(static_cast<const char *>(pointer) - count, count);
}

// The whole structure is zeroed before the tag is set. A row that fills no member, such as tag 99,
// therefore hands over known bytes, and the other order would wipe the tag.
tVariant hostValue(HostType type)
{
    tVariant value;
    std::memset(&value, 0, sizeof value);
    value.type = type;
    return value;
}

// "tag 3: -5", "tag 5: 1.5", "tag 11: true", "tag 22: units (count 3)", "tag 0".
QString describe(const tVariant &value)
{
    switch (value.type) {
    case HostType::Int32:
        return QStringLiteral("tag 3: %1").arg(value.int32Value);
    case HostType::Double:
        return QStringLiteral("tag 5: %1").arg(value.doubleValue);
    case HostType::Bool:
        // Looks at one byte of the value, so whatever the wider members of the union hold does not
        // change the text.
        return QStringLiteral("tag 11: %1").arg(value.bytes[0] ? "true" : "false");
    case HostType::WideString: {
        // Reads one unit past the count. The data must therefore hold length + 1 units and must
        // not be null even for an empty string, so use this only on strings that variantToHost()
        // has made.
        const bool terminated = value.wideString.data[value.wideString.length] == 0;
        return QStringLiteral("tag 22: %1 (count %2%3)")
            .arg(QString::fromUtf16(value.wideString.data, int(value.wideString.length)))
            .arg(value.wideString.length)
            .arg(terminated ? "" : ", no zero unit");
    }
    default:
        return QStringLiteral("tag %1").arg(int(value.type));
    }
}

QString describe(const VARIANT &value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return QStringLiteral("VT_EMPTY");
    case VT_I4:
        return QStringLiteral("VT_I4: %1").arg(value.lVal);
    case VT_R8:
        return QStringLiteral("VT_R8: %1").arg(value.dblVal);
    case VT_BOOL:
        return QStringLiteral("VT_BOOL: %1").arg(value.boolVal);
    case VT_BSTR:
        // The byte length is printed beside the text because the unit count drops an odd last
        // byte: 3 bytes show as one unit and "(3 bytes)".
        return QStringLiteral("VT_BSTR: %1 (%2 bytes)")
            .arg(QString::fromUtf16(value.bstrVal, int(SysStringLen(value.bstrVal))))
            .arg(SysStringByteLen(value.bstrVal));
    default:
        return QStringLiteral("vt %1").arg(value.vt);
    }
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once for each row.
class TestComValues : public QObject
{
    Q_OBJECT

private slots:
    void bstrLayout();
    void guids_data();
    void guids();
    void safeArrays();
    void variantToHost_data();
    void variantToHost();
    void hostToVariant_data();
    void hostToVariant();
    void refusedMemory();
};

// The byte length in the 4 bytes before the first unit, and a zero unit after the last one, also
// after a byte string of odd length.
void TestComValues::bstrLayout()
{
    // The zero in the middle shows that the length comes from the count and not from a search for
    // the end. Three units of 2 bytes give 6, stored as 06 00 00 00.
    const char16_t units[] = { u'a', 0, u'b' };
    BSTR text = SysAllocStringLen(units, 3);
    QCOMPARE(bytesBefore(text, 4), QByteArray::fromHex("06000000"));
    QCOMPARE(SysStringLen(text), UINT(3));
    QCOMPARE(text[1], u'\0');
    // Index 3 lies just past the counted units, so the closing zero is there but is not part of
    // the length.
    QCOMPARE(text[3], u'\0');
    SysFreeString(text);

    BSTR bytes = SysAllocStringByteLen("abc", 3);
    QCOMPARE(SysStringByteLen(bytes), UINT(3));
    // Compares 5 bytes: the 3 of the text and the 2 of a zero unit that follows directly, at an
    // odd offset.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes), 5), QByteArray("abc\0\0", 5));
    SysFreeString(bytes);

    // A null BSTR has length 0 and a null source gives null, while an empty text gives a real
    // allocation of length 0. Freeing null must do nothing.
    QCOMPARE(SysStringLen(nullptr), UINT(0));
    QCOMPARE(SysAllocString(nullptr), nullptr);
    BSTR empty = SysAllocString(u"");
    QVERIFY(empty);
    QCOMPARE(SysStringLen(empty), UINT(0));
    SysFreeString(empty);
    SysFreeString(nullptr);
}

void TestComValues::guids_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written"); // empty: not a GUID
    QTest::newRow("braces") << QByteArray("{86300837-844D-4C56-855D-0479984B0C2D}")
                            << QByteArray("{86300837-844D-4C56-855D-0479984B0C2D}");
    // Parsing takes either case and does without braces; writing gives upper case in braces.
    QTest::newRow("lower case, no braces") << QByteArray("3127ca40-446e-11ce-8135-00aa004bb851")
                                           << QByteArray("{3127CA40-446E-11CE-8135-00AA004BB851}");
    // The refused rows each break one thing: a digit too few, text after the end, a brace left
    // open, and a G among the digits.
    QTest::newRow("short") << QByteArray("{86300837-844D-4C56-855D-0479984B0C2}") << QByteArray();
    QTest::newRow("trailing") << QByteArray("{86300837-844D-4C56-855D-0479984B0C2D}x") << QByteArray();
    QTest::newRow("open brace only") << QByteArray("{86300837-844D-4C56-855D-0479984B0C2D") << QByteArray();
    QTest::newRow("not hex") << QByteArray("{8630083G-844D-4C56-855D-0479984B0C2D}") << QByteArray();
}

void TestComValues::guids()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    GUID guid = {};
    // The expected result follows from the second column: an empty text there means that parsing
    // must fail.
    QCOMPARE(guidFromString(text.constData(), &guid), !written.isEmpty());
    if (written.isEmpty())
        return;
    // 32 digits, 4 hyphens and 2 braces make 38 characters, and the closing zero makes 39.
    char back[39];
    guidToString(guid, back);
    QCOMPARE(QByteArray(back), written);
    // Data1 is a number: its bytes in memory are little-endian, as in a Windows GUID.
    GUID expected = {};
    guidFromString(written.constData(), &expected);
    // Both spellings must give the same GUID, so the row without braces is checked against the
    // parse of its written form.
    QVERIFY(IsEqualGUID(guid, expected));
}

// Vectors of VARIANTs: bounds, deep copies in and out, the element type before the descriptor,
// locks that keep an array alive, and indices outside the bounds.
void TestComValues::safeArrays()
{
    SAFEARRAY *array = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    QVERIFY(array);
    QCOMPARE(SafeArrayGetDim(array), UINT(1));
    QCOMPARE(array->cbElements, ULONG(sizeof(VARIANT)));
    QCOMPARE(array->fFeatures, USHORT(FADF_HAVEVARTYPE | FADF_VARIANT));
    // VT_VARIANT is 12, hex 0c, kept as a little-endian number in the 4 bytes before the
    // descriptor. FADF_HAVEVARTYPE announces that it is there.
    QCOMPARE(bytesBefore(array, 4), QByteArray::fromHex("0c000000"));
    // Both start at 9, which is neither expected bound, so a call that returned S_OK without
    // writing would show up.
    LONG lower = 9, upper = 9;
    QCOMPARE(SafeArrayGetLBound(array, 1, &lower), S_OK);
    QCOMPARE(SafeArrayGetUBound(array, 1, &upper), S_OK);
    QCOMPARE(lower, LONG(0));
    QCOMPARE(upper, LONG(2));
    // Dimensions are counted from 1, so a vector has no dimension 2.
    QCOMPARE(SafeArrayGetUBound(array, 2, &upper), DISP_E_BADINDEX);

    VARIANT in;
    VariantInit(&in);
    in.vt = VT_BSTR;
    in.bstrVal = SysAllocString(u"Этикетка");
    const LONG one = 1;
    QCOMPARE(SafeArrayPutElement(array, &one, &in), S_OK);
    VariantClear(&in); // the array holds a copy of its own
    VARIANT out;
    // Nothing has initialized out yet, so the call must fill it without first clearing what it
    // seems to hold. The element is a deep copy that the caller clears.
    QCOMPARE(SafeArrayGetElement(array, &one, &out), S_OK);
    // Eight letters of 2 bytes each make 16 bytes.
    QCOMPARE(describe(out), QStringLiteral("VT_BSTR: Этикетка (16 bytes)"));
    VariantClear(&out);
    const LONG three = 3;
    // The bounds are 0 to 2, so 3 and -1 are the nearest indices outside them.
    QCOMPARE(SafeArrayGetElement(array, &three, &out), DISP_E_BADINDEX);
    const LONG minusOne = -1;
    QCOMPARE(SafeArrayPutElement(array, &minusOne, &in), DISP_E_BADINDEX);

    QCOMPARE(SafeArrayLock(array), S_OK);
    // The refused destroy must leave the array whole, since it is used again below once unlocked.
    QCOMPARE(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    QCOMPARE(SafeArrayUnlock(array), S_OK);
    // A VARIANT holding the array copies it whole; both go with their strings (the sanitizer
    // build reports any leak).
    VARIANT holder, copy;
    VariantInit(&holder);
    VariantInit(&copy);
    holder.vt = VT_ARRAY | VT_VARIANT;
    // From here the holder owns the array: clearing the holder destroys it, so there is no
    // separate SafeArrayDestroy() for it.
    holder.parray = array;
    QCOMPARE(VariantCopy(&copy, &holder), S_OK);
    // A shared pointer would be destroyed twice by the two clears below.
    QVERIFY(copy.parray != array);
    QCOMPARE(SafeArrayGetElement(copy.parray, &one, &out), S_OK);
    QCOMPARE(describe(out), QStringLiteral("VT_BSTR: Этикетка (16 bytes)"));
    VariantClear(&out);
    QCOMPARE(VariantClear(&copy), S_OK);
    QCOMPARE(VariantClear(&holder), S_OK);

    // A vector starting at 1, and a type the helpers do not keep in arrays.
    SAFEARRAY *numbers = SafeArrayCreateVector(VT_I4, 1, 2);
    // With lower bound 1 and 2 elements the valid indices are 1 and 2, so 2 is the last one and 0,
    // tried below, falls outside.
    const LONG two = 2;
    const LONG value = -7;
    QCOMPARE(SafeArrayPutElement(numbers, &two, &value), S_OK);
    LONG read = 0;
    QCOMPARE(SafeArrayGetElement(numbers, &two, &read), S_OK);
    QCOMPARE(read, LONG(-7));
    const LONG zero = 0;
    QCOMPARE(SafeArrayGetElement(numbers, &zero, &read), DISP_E_BADINDEX);
    QCOMPARE(SafeArrayDestroy(numbers), S_OK);
    QCOMPARE(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
}

void TestComValues::variantToHost_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("number");   // the value of a number or a bool
    QTest::addColumn<QString>("string");  // the value of a BSTR
    QTest::addColumn<QString>("host");
    QTest::newRow("VT_I2 -5") << int(VT_I2) << -5.0 << QString() << "tag 3: -5";
    QTest::newRow("VT_I4") << int(VT_I4) << -70000.0 << QString() << "tag 3: -70000";
    QTest::newRow("VT_ERROR") << int(VT_ERROR) << 12.0 << QString() << "tag 3: 12";
    // 200 does not fit a signed byte, so the row fails if the value is read as signed (-56).
    QTest::newRow("VT_UI1 200") << int(VT_UI1) << 200.0 << QString() << "tag 3: 200";
    // 1.5 is exact in a float, so widening it to double leaves the printed text unchanged.
    QTest::newRow("VT_R4 1.5") << int(VT_R4) << 1.5 << QString() << "tag 5: 1.5";
    QTest::newRow("VT_R8") << int(VT_R8) << 0.1 << QString() << "tag 5: 0.1";
    QTest::newRow("VT_BOOL -1") << int(VT_BOOL) << -1.0 << QString() << "tag 11: true";
    QTest::newRow("VT_BOOL 1") << int(VT_BOOL) << 1.0 << QString() << "tag 11: true";
    // 256 is hex 0100: its low byte is 0, and the host's bool is that one byte, so the result is
    // false.
    QTest::newRow("VT_BOOL high byte only") << int(VT_BOOL) << 256.0 << QString() << "tag 11: false";
    QTest::newRow("VT_BOOL 0") << int(VT_BOOL) << 0.0 << QString() << "tag 11: false";
    QTest::newRow("VT_BSTR") << int(VT_BSTR) << 0.0 << QStringLiteral("Коробка") << "tag 22: Коробка (count 7)";
    // The null QString becomes a null BSTR, which must still give a host string of count 0 and not
    // an empty value.
    QTest::newRow("VT_BSTR empty") << int(VT_BSTR) << 0.0 << QString() << "tag 22:  (count 0)";
    QTest::newRow("VT_EMPTY") << int(VT_EMPTY) << 0.0 << QString() << "tag 0";
    // Types without a host counterpart here give the empty value, yet the conversion still returns
    // true, as variantToHost() checks for each row.
    QTest::newRow("VT_DATE") << int(VT_DATE) << 45000.0 << QString() << "tag 0";
    QTest::newRow("VT_I8") << int(VT_I8) << 5.0 << QString() << "tag 0";
    QTest::newRow("VT_BYREF VT_I4") << int(VT_BYREF | VT_I4) << 0.0 << QString() << "tag 0";
}

void TestComValues::variantToHost()
{
    QFETCH(int, type);
    QFETCH(double, number);
    QFETCH(QString, string);
    QFETCH(QString, host);
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VARTYPE(type);
    // The number goes into the union member that belongs to the type. VT_ERROR can use the default
    // branch because its code lies over lVal.
    switch (type) {
    case VT_I2: variant.iVal = SHORT(number); break;
    case VT_UI1: variant.bVal = BYTE(number); break;
    case VT_R4: variant.fltVal = float(number); break;
    case VT_R8:
    case VT_DATE: variant.dblVal = number; break;
    case VT_BOOL: variant.boolVal = VARIANT_BOOL(number); break;
    case VT_I8: variant.llVal = qint64(number); break;
    case VT_BSTR:
        // Asks for null and not for empty, so a row with QString() tests a null pointer.
        variant.bstrVal = string.isNull() ? nullptr
                                          : SysAllocStringLen(reinterpret_cast<const OLECHAR *>(string.utf16()),
                                                              UINT(string.size()));
        break;
    default: variant.lVal = LONG(number); break;
    }
    TestMemoryManager memory;
    // Starts as a double of 99, so a conversion that left the old value in place would print "tag
    // 5: 99" where "tag 0" is expected.
    tVariant value = hostValue(HostType::Double);
    value.doubleValue = 99;
    // The leading :: is needed because the slot of the same name hides the free function.
    QVERIFY(::variantToHost(variant, value, memory));
    QCOMPARE(describe(value), host);
    // A string takes one block from the host's memory manager, even when it is empty; no other
    // type may take any.
    QCOMPARE(memory.liveBlocks(), type == VT_BSTR ? 1 : 0);
    // The host string must have its own buffer, because clearing the variant frees the BSTR.
    if (type == VT_BSTR)
        QVERIFY(value.wideString.data != variant.bstrVal);
    VariantClear(&variant);
}

void TestComValues::hostToVariant_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("variant");
    QTest::newRow("32-bit integer") << 3 << "VT_I4: -5";
    // The integer tags all widen to VT_I4, whatever their size in the host.
    QTest::newRow("16-bit integer") << 2 << "VT_I4: -2";
    QTest::newRow("error code") << 10 << "VT_I4: 10";
    QTest::newRow("8-bit integer") << 14 << "VT_I4: 200";
    QTest::newRow("double") << 5 << "VT_R8: 1.5";
    QTest::newRow("float") << 4 << "VT_R8: 0.25";
    QTest::newRow("bool true") << 11 << "VT_BOOL: -1";
    QTest::newRow("wide string of count units") << 22 << "VT_BSTR: Лента (10 bytes)";
    // The bytes 61 62 read as one little-endian unit, 6261. The third byte counts in the byte
    // length but makes no whole unit.
    QTest::newRow("narrow string, bytes as they are") << 8 << "VT_BSTR: \u6261 (3 bytes)";
    QTest::newRow("calendar") << 7 << "VT_EMPTY";
    QTest::newRow("empty") << 0 << "VT_EMPTY";
    QTest::newRow("unknown tag") << 99 << "VT_EMPTY";
}

void TestComValues::hostToVariant()
{
    QFETCH(int, tag);
    QFETCH(QString, variant);
    tVariant value = hostValue(HostType(tag));
    // Wide text without a zero unit after the count: only count units are read.
    char16_t units[] = { u'Л', u'е', u'н', u'т', u'а', u'!', u'!' };
    char bytes[] = { 'a', 'b', 'c' };
    switch (tag) {
    case 3: value.int32Value = -5; break;
    case 2: value.int16Value = -2; break;
    case 10: value.errorCode = 10; break;
    case 14: value.uint8Value = 200; break;
    case 5: value.doubleValue = 1.5; break;
    case 4: value.floatValue = 0.25f; break;
    case 11: value.bytes[0] = 1; break;
    // Five of the seven units are counted, which gives 10 bytes; the two exclamation marks must
    // not appear.
    case 22: value.wideString.data = units; value.wideString.length = 5; break;
    case 8: value.narrowString.data = bytes; value.narrowString.length = 3; break;
    case 7: value.calendarValue.tm_year = 124; break;
    default: break;
    }
    VARIANT out;
    // Were the old contents left in place, the rows that expect VT_EMPTY would print "VT_I4:
    // 1234".
    out.vt = VT_I4;   // whatever was there before
    out.lVal = 1234;
    ::hostToVariant(value, out);
    QCOMPARE(describe(out), variant);
    VariantClear(&out);
}

// An allocator that refuses: no string, and the value is empty.
void TestComValues::refusedMemory()
{
    TestMemoryManager memory;
    memory.refusing = true;
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_BSTR;
    variant.bstrVal = SysAllocString(u"text");
    // Starts with another tag, so "tag 0" proves that the failed conversion reset the value.
    tVariant value = hostValue(HostType::Int32);
    // False is the answer to a failed allocation; an unsupported type gives the same empty value
    // but returns true.
    QVERIFY(!::variantToHost(variant, value, memory));
    QCOMPARE(describe(value), QStringLiteral("tag 0"));
    // The variant still owns its BSTR after the failure, so the caller clears it as usual.
    VariantClear(&variant);
}

QTEST_APPLESS_MAIN(TestComValues)
#include "tst_com_values.moc"
