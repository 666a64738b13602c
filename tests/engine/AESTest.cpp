/*
 * Tests the TAES block cipher. Published vectors check single-block ECB for 128-, 192- and 256-bit
 * keys. Further tests cover how a bit count selects the rounds and the key bytes used, and which
 * sizes are refused. A burnt or never-initialised cipher must refuse all work. The chaining mode
 * of Encrypt and Decrypt is checked against its definition. Init must come before any work. Reset
 * returns the chaining value CV to the start value IV, which is the zero block encrypted under the
 * key. Burn clears the cipher until the next Init.
 */
#include "engine/streams/AES.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs Encrypt or Decrypt over the whole input into a new buffer of the same size.
Bytes Crypt(TAES& aes, const Bytes& in, bool encrypt)
{
    Bytes out(in.size());
    if (encrypt)
        aes.Encrypt(in.data(), out.data(), static_cast<std::int64_t>(in.size()));
    else
        aes.Decrypt(in.data(), out.data(), static_cast<std::int64_t>(in.size()));
    return out;
}

Bytes Block(const TAESBlock& b)
{
    return Bytes(b.begin(), b.end());
}

const Bytes Key256 = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// FIPS-197, appendices B and C.
struct KnownAnswer
{
    const char* Key;
    const char* Plain;
    const char* Cipher;
    unsigned Rounds;
};

class AesKnownAnswer : public ::testing::TestWithParam<KnownAnswer>
{
};

TEST_P(AesKnownAnswer, EncryptsAndDecryptsOneBlock)
{
    const KnownAnswer& k = GetParam();
    const Bytes key = FromHex(k.Key);
    TAES aes;
    // The vectors give the key in bytes, and Init takes its size in bits.
    aes.Init(key.data(), static_cast<int>(key.size() * 8));
    EXPECT_EQ(aes.NumRounds(), k.Rounds);

    Bytes out(16);
    aes.EncryptECB(FromHex(k.Plain).data(), out.data());
    EXPECT_EQ(out, FromHex(k.Cipher));
    aes.DecryptECB(FromHex(k.Cipher).data(), out.data());
    EXPECT_EQ(out, FromHex(k.Plain));
}

INSTANTIATE_TEST_SUITE_P(
    Fips197, AesKnownAnswer,
    ::testing::Values(KnownAnswer{"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
                                  "39b64427ede592584e7106ce8fce467d", 10},
                      KnownAnswer{"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
                                  "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
                      KnownAnswer{"000102030405060708090a0b0c0d0e0f1011121314151617",
                                  "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
                      KnownAnswer{"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                                  "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089",
                                  14}));

// Key bits -> rounds and the key actually used (the given bytes, zero-extended).
TEST(AesKeySize, TableOfSizes)
{
    struct Case
    {
        int Bits;
        unsigned Rounds;
        std::size_t Used;
        std::size_t Extended;
    };
    for (const Case& c :
         {Case{4, 10, 0, 16}, Case{12, 10, 1, 16}, Case{128, 10, 16, 16}, Case{136, 12, 17, 24},
          Case{192, 12, 24, 24}, Case{196, 12, 24, 24}, Case{200, 14, 25, 32}, Case{256, 14, 32, 32}}) {
        // The rounds follow the bit count rounded up to 128, 192 or 256. The key takes bits / 8
        // bytes, rounded down, zero-extended to 16, 24 or 32 bytes. For example, 136 bits takes 17
        // bytes, pads them to 24 and uses 12 rounds.
        SCOPED_TRACE(c.Bits);
        TAES aes;
        aes.Init(Key256.data(), c.Bits);
        EXPECT_EQ(aes.NumRounds(), c.Rounds);
        Bytes key(Key256.begin(), Key256.begin() + static_cast<std::ptrdiff_t>(c.Used));
        key.resize(c.Extended, 0);
        // IV is the zero block encrypted under the key actually used, so comparing it with RawAes
        // shows which key bytes Init took.
        EXPECT_EQ(Block(aes.IV()), RawAes(key, Bytes(16, 0)));
    }
}

TEST(AesKeySize, InvalidSizesAreRejected)
{
    for (int bits : {0, 10, 264, -8, 257}) {
        SCOPED_TRACE(bits);
        TAES aes;
        try {
            aes.Init(Key256.data(), bits);
            FAIL() << "accepted";
        } catch (const TAESException& e) {
            EXPECT_STREQ(e.what(), "Invalid key size");
        }
        // A refused Init leaves the cipher uninitialised, not half set up.
        EXPECT_FALSE(aes.Initialized());
    }
}

TEST(AesState, BurntCipherIsClearedAndRefusesWork)
{
    TAES aes;
    aes.Init(Key256.data(), 256);
    aes.Burn();
    EXPECT_FALSE(aes.Initialized());
    EXPECT_EQ(aes.NumRounds(), 0u);
    // After Burn, both IV and CV are filled with 0xFF and the round count is 0.
    EXPECT_EQ(Block(aes.IV()), Bytes(16, 0xFF));
    EXPECT_EQ(Block(aes.CV()), Bytes(16, 0xFF));

    Bytes buffer(16);
    const auto expectRefused = [](auto&& call) {
        try {
            call();
            FAIL() << "worked without a key";
        } catch (const TAESException& e) {
            EXPECT_STREQ(e.what(), "Cipher not initialized");
        }
    };
    expectRefused([&] { aes.Encrypt(buffer.data(), buffer.data(), 16); });
    expectRefused([&] { aes.Decrypt(buffer.data(), buffer.data(), 16); });
    expectRefused([&] { aes.EncryptECB(buffer.data(), buffer.data()); });
    expectRefused([&] { aes.DecryptECB(buffer.data(), buffer.data()); });
    expectRefused([&] { aes.Reset(); });
    // A cipher that never had Init called is refused in the same way as a burnt one.
    expectRefused([] {
        TAES fresh;
        Bytes b(16);
        fresh.Encrypt(b.data(), b.data(), 16);
    });
}

// The chaining mode against its definition.
TEST(AesMode, StartValueIsTheEncryptedZeroBlock)
{
    const Bytes zeroKey(32, 0);
    TAES aes;
    aes.Init(zeroKey.data(), 256);
    // AES-256 of the zero block under the zero key.
    EXPECT_EQ(Block(aes.IV()), FromHex("dc95c078a2408989ad48a21492842087"));
    EXPECT_EQ(Block(aes.CV()), Block(aes.IV()));
}

TEST(AesMode, ShortTailAndSingleBlock)
{
    TAES aes;
    aes.Init(Key256.data(), 256);
    const Bytes e0 = RawAes(Key256, Bytes(16, 0));

    Bytes none;
    // Encrypting zero bytes leaves CV at its start value E(0).
    aes.Encrypt(none.data(), none.data(), 0);
    EXPECT_EQ(Block(aes.CV()), e0);

    // 5 bytes: the plain bytes xor the first 5 bytes of E(E(0)).
    const Bytes five = FromText("hello");
    const Bytes ee0 = RawAes(Key256, e0);
    Bytes expected(5);
    for (int i = 0; i < 5; ++i)
        expected[i] = five[i] ^ ee0[i];
    // A tail shorter than a block is the XOR with E(CV). Here CV is still E(0), so the tail is
    // XORed with the first five bytes of E(E(0)).
    EXPECT_EQ(Crypt(aes, five, true), expected);

    // 16 bytes: E(P xor E(0)).
    aes.Reset();
    const Bytes sixteen = FromText("sixteen bytes!!!");
    Bytes x(16);
    for (int i = 0; i < 16; ++i)
        x[i] = sixteen[i] ^ e0[i];
    // A full block is E(P xor CV), and CV becomes that cipher block.
    EXPECT_EQ(Crypt(aes, sixteen, true), RawAes(Key256, x));
    EXPECT_EQ(Block(aes.CV()), RawAes(Key256, x));
}

TEST(AesMode, FortyBytesInOneCallAndInCallsOf32And8)
{
    const Bytes plain = MakeData(40);
    const Bytes reference = ReferenceEncrypt(Key256, plain);

    TAES aes;
    aes.Init(Key256.data(), 256);
    EXPECT_EQ(Crypt(aes, plain, true), reference);

    aes.Reset();
    Bytes split(40);
    // CV carries over between calls, so a split at a block boundary gives the same bytes as one
    // call.
    aes.Encrypt(plain.data(), split.data(), 32);
    aes.Encrypt(plain.data() + 32, split.data() + 32, 8);
    EXPECT_EQ(split, reference);

    aes.Reset();
    EXPECT_EQ(Crypt(aes, reference, false), plain);

    aes.Reset();
    Bytes back = reference; // in place, in two calls
    // Decrypt works in place and across calls just as Encrypt does.
    aes.Decrypt(back.data(), back.data(), 32);
    aes.Decrypt(back.data() + 32, back.data() + 32, 8);
    EXPECT_EQ(back, plain);
}

TEST(AesMode, LargeBufferInPlaceMatchesTheDefinition)
{
    // Just over 3 MiB, ending in a 5-byte tail, encrypted and decrypted in place in one call each.
    const Bytes plain = MakeData(3 * 1024 * 1024 + 5);
    TAES aes;
    aes.Init(Key256.data(), 256);
    Bytes data = plain;
    aes.Encrypt(data.data(), data.data(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(data, ReferenceEncrypt(Key256, plain));
    aes.Reset();
    aes.Decrypt(data.data(), data.data(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(data, plain);
}

} // namespace
