/*
 * Checks the Windows-1252 helpers: all 256 bytes decode and re-encode to the same bytes, bytes the
 * code page leaves undefined decode to the C1 control of the same value, and characters outside
 * the page give -1 or the given replacement byte.
 */
#include "platform/Windows1252.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteRoundTripsAndUndefinedBytesAreTheirC1Controls)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos += char(b);
    const QString texto = plat::DeWindows1252(todos);
    EXPECT_EQ(texto[0x80], QChar(0x20AC));
    EXPECT_EQ(texto[0x81], QChar(0x0081));
    EXPECT_EQ(texto[0x9F], QChar(0x0178));
    EXPECT_EQ(texto[0xE9], QChar(0x00E9));
    EXPECT_EQ(plat::ParaWindows1252(texto), todos);
}

TEST(Windows1252, CharactersOutsideTheCodePage)
{
    EXPECT_EQ(plat::ByteWindows1252(U'€'), 0x80);
    EXPECT_EQ(plat::ByteWindows1252(U'Ω'), -1);
    EXPECT_EQ(plat::ByteWindows1252(U'𝄞'), -1);
    EXPECT_EQ(plat::ParaWindows1252(QString::fromUtf8("São Ω"), '?'), QByteArray("S\xE3o ?"));
}
