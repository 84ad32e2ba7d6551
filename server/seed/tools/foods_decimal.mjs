// Exact decimal amounts: source values are decimal texts, and turning grams into milligrams
// with binary floating point would write 310.00000000000006 into the seed files.

// A decimal is { units: BigInt, scale: number }: units / 10^scale.
export function parseDecimal(text) {
    const match = /^(\d+)(?:[.,](\d+))?$/.exec(text);
    if (!match) throw new Error(`Número inválido: "${text}"`);
    const fraction = match[2] ?? '';
    return { units: BigInt(match[1] + fraction), scale: fraction.length };
}

export function shiftDecimal(value, powerOfTen) {
    if (powerOfTen >= 0) return { units: value.units * 10n ** BigInt(powerOfTen), scale: value.scale };
    return { units: value.units, scale: value.scale - powerOfTen };
}

export function multiplyDecimal(value, factor) {
    return { units: value.units * factor.units, scale: value.scale + factor.scale };
}

export function addDecimal(a, b) {
    const scale = Math.max(a.scale, b.scale);
    const units = a.units * 10n ** BigInt(scale - a.scale) + b.units * 10n ** BigInt(scale - b.scale);
    return { units, scale };
}

// Half away from zero; amounts are never negative.
export function roundDecimal(value, decimals) {
    if (value.scale <= decimals) return value;
    const divisor = 10n ** BigInt(value.scale - decimals);
    const quotient = value.units / divisor;
    const remainder = value.units % divisor;
    return { units: remainder * 2n >= divisor ? quotient + 1n : quotient, scale: decimals };
}

export const ZERO = { units: 0n, scale: 0 };

export function isZero(value) {
    return value.units === 0n;
}

// Plain decimal text without exponent or trailing zeros: "310", "0.0005", "0".
export function formatDecimal(value) {
    let units = value.units;
    let scale = value.scale;
    while (scale > 0 && units % 10n === 0n) {
        units /= 10n;
        scale -= 1;
    }
    if (scale < 0) return (units * 10n ** BigInt(-scale)).toString();
    const digits = units.toString().padStart(scale + 1, '0');
    if (scale === 0) return digits;
    return `${digits.slice(0, digits.length - scale)}.${digits.slice(digits.length - scale)}`;
}
