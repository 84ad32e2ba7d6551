// Minimal reader of a zip archive (the USDA SR24 jar): central directory, stored or deflated entries.
import { readFileSync } from 'node:fs';
import { inflateRawSync } from 'node:zlib';

export function readZipEntries(path) {
    const archive = readFileSync(path);
    const endSignature = 0x06054b50;
    let end = archive.length - 22;
    while (end >= 0 && archive.readUInt32LE(end) !== endSignature) end -= 1;
    if (end < 0) throw new Error(`${path}: não é um arquivo zip`);
    const count = archive.readUInt16LE(end + 10);
    let offset = archive.readUInt32LE(end + 16);
    const entries = new Map();
    for (let i = 0; i < count; i += 1) {
        if (archive.readUInt32LE(offset) !== 0x02014b50) throw new Error(`${path}: diretório do zip danificado`);
        const method = archive.readUInt16LE(offset + 10);
        const compressedSize = archive.readUInt32LE(offset + 20);
        const nameLength = archive.readUInt16LE(offset + 28);
        const extraLength = archive.readUInt16LE(offset + 30);
        const commentLength = archive.readUInt16LE(offset + 32);
        const localOffset = archive.readUInt32LE(offset + 42);
        const name = archive.toString('utf8', offset + 46, offset + 46 + nameLength);
        entries.set(name, { method, compressedSize, localOffset });
        offset += 46 + nameLength + extraLength + commentLength;
    }
    const read = (name) => {
        const entry = entries.get(name);
        if (!entry) return null;
        const local = entry.localOffset;
        const start = local + 30 + archive.readUInt16LE(local + 26) + archive.readUInt16LE(local + 28);
        const data = archive.subarray(start, start + entry.compressedSize);
        if (entry.method === 0) return Buffer.from(data);
        if (entry.method === 8) return inflateRawSync(data);
        throw new Error(`${path}: ${name} usa uma compressão desconhecida (${entry.method})`);
    };
    return { names: [...entries.keys()], read };
}
