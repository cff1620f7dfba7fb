// Boost.Multiprecision's pi and log 2 in Wide and Wider, as the binary digits Boost itself
// makes of them (by reading 1100 decimal digits, which brings its whole decimal reader along):
// 0.limbs (base 2^32) times 2^exponent. tests/evaluator checks them against Boost's own.
#pragma once

#include <cstdint>

namespace wider_constants {

struct Digits {
    int exponent;
    const std::uint32_t* limbs;
    int count;
};

// The number in Real, exactly: its digits are a whole number of at most Real's precision.
template <class Real>
Real value(const Digits& d) {
    Real r = 0;
    for (int k = 0; k < d.count; ++k) r = ldexp(r, 32) + d.limbs[k];
    return ldexp(r, d.exponent - 32 * d.count);
}

inline constexpr std::uint32_t kPiWideLimbs[] = {
    0xc90fdaa2u, 0x2168c234u, 0xc4c6628bu, 0x80dc1cd1u, 0x29024e08u, 0x8a000000u,
};
inline constexpr Digits kPiWide = {2, kPiWideLimbs, 6};

inline constexpr std::uint32_t kLog2WideLimbs[] = {
    0xb17217f7u, 0xd1cf79abu, 0xc9e3b398u, 0x03f2f6afu, 0x40f34326u, 0x73000000u,
};
inline constexpr Digits kLog2Wide = {0, kLog2WideLimbs, 6};

inline constexpr std::uint32_t kPiWiderLimbs[] = {
    0xc90fdaa2u, 0x2168c234u, 0xc4c6628bu, 0x80dc1cd1u, 0x29024e08u, 0x8a67cc74u, 0x020bbea6u,
    0x3b139b22u, 0x514a0879u, 0x8e3404ddu, 0xef9519b3u, 0xcd3a431bu, 0x302b0a6du, 0xf25f1437u,
    0x4fe1356du, 0x6d51c245u, 0xe485b576u, 0x625e7ec6u, 0xf44c42e9u, 0xa637ed6bu, 0x0bff5cb6u,
    0xf406b7edu, 0xee386bfbu, 0x5a899fa5u, 0xae9f2411u, 0x7c4b1fe6u, 0x49286651u, 0xece45b3du,
    0xc2007cb8u, 0xa163bf05u, 0x98da4836u, 0x1c55d39au, 0x69163fa8u, 0xfd24cf5fu, 0x83655d23u,
    0xdca3ad96u, 0x1c62f356u, 0x208552bbu, 0x9ed52907u, 0x7096966du, 0x670c354eu, 0x4abc8000u,
};
inline constexpr Digits kPiWider = {2, kPiWiderLimbs, 42};

inline constexpr std::uint32_t kLog2WiderLimbs[] = {
    0xb17217f7u, 0xd1cf79abu, 0xc9e3b398u, 0x03f2f6afu, 0x40f34326u, 0x7298b62du, 0x8a0d175bu,
    0x8baafa2bu, 0xe7b87620u, 0x6debac98u, 0x559552fbu, 0x4afa1b10u, 0xed2eae35u, 0xc1382144u,
    0x27573b29u, 0x1169b825u, 0x3e96ca16u, 0x224ae8c5u, 0x1acbda11u, 0x317c387eu, 0xb9ea9bc3u,
    0xb136603bu, 0x256fa0ecu, 0x7657f74bu, 0x72ce87b1u, 0x9d6548cau, 0xf5dfa6bdu, 0x38303248u,
    0x655fa187u, 0x2f20e3a2u, 0xda2d97c5u, 0x0f3fd5c6u, 0x07f4ca11u, 0xfb5bfb90u, 0x610d30f8u,
    0x8fe551a2u, 0xee569d6du, 0xfc1efa15u, 0x7d2e23deu, 0x1400b396u, 0x17460775u, 0xdb898000u,
};
inline constexpr Digits kLog2Wider = {0, kLog2WiderLimbs, 42};

}  // namespace wider_constants
