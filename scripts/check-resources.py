#!/usr/bin/env python3
"""Checks the resources and header of a built rivo program (.exe):
every resource in Japanese (language 0x0411), the icon in 16, 32 and 48
pixels, the manifest, the version block 041104B0 with the given original
file name and version, the product named 軽減税率使用区分変更 (the demo
build's description saying it is the demo build), and Windows 5.1 (XP) as
OS and subsystem version. With --vendor, also a CompanyName and a
LegalCopyright (what a vendor's build must carry; printed on two lines of
their own, "CompanyName: ..." and "LegalCopyright: ...").

Usage: check-resources.py <program.exe> <OriginalFilename> <version> [--vendor]
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
PRODUCT = "軽減税率使用区分変更"


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    for i in range(count):
        name, vsize, va, rsize, raw = struct.unpack_from("<8sIIII", data, table + i * 40)
        yield name.rstrip(b"\0"), va, raw, rsize
    return


def header_versions(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    opt = pe + 24
    os_major, os_minor = struct.unpack_from("<HH", data, opt + 40)
    sub_major, sub_minor = struct.unpack_from("<HH", data, opt + 48)
    return (os_major, os_minor), (sub_major, sub_minor)


def resources(data):
    """(type, name, language) -> bytes, for every resource."""
    rsrc = next(s for s in sections(data) if s[0] == b".rsrc")
    _, va, raw, _ = rsrc
    found = {}

    def walk(offset, path):
        named, ids = struct.unpack_from("<HH", data, raw + offset + 12)
        for k in range(named + ids):
            ident, pointer = struct.unpack_from("<II", data, raw + offset + 16 + 8 * k)
            if pointer & 0x80000000:
                walk(pointer & 0x7FFFFFFF, path + [ident])
            else:
                rva, size = struct.unpack_from("<II", data, raw + pointer)
                start = raw + rva - va
                found[tuple(path + [ident])] = data[start:start + size]

    walk(0, [])
    return found


def version_strings(block):
    """Key -> value of the StringFileInfo tables, per table name."""
    tables = {}

    def node(offset):
        length, value_length, kind = struct.unpack_from("<HHH", block, offset)
        end = block.index(b"\0\0", offset + 6)
        while (end - offset - 6) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[offset + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = block[value_at:value_at + value_bytes]
        children = []
        child = (value_at + value_bytes + 3) & ~3
        while child < offset + length:
            child_length = struct.unpack_from("<H", block, child)[0]
            if child_length == 0:
                break
            children.append(node(child))
            child = (child + child_length + 3) & ~3
        return key, value, kind, children

    _, _, _, top = node(0)
    for key, _, _, children in top:
        if key == "StringFileInfo":
            for table, _, _, strings in children:
                tables[table] = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in strings}
    return tables


def main():
    exe, original, version = sys.argv[1:4]
    vendor = sys.argv[4:] == ["--vendor"]
    data = open(exe, "rb").read()
    problems = []
    os_version, subsystem = header_versions(data)
    if os_version != (5, 1) or subsystem != (5, 1):
        problems.append(f"OS version {os_version}, subsystem version {subsystem}, not 5.1")
    found = resources(data)
    for key in found:
        if key[2] != 0x0411:
            problems.append(f"resource {key[:2]} in language {key[2]:#06x}, not 0x0411")
    groups = [v for k, v in found.items() if k[0] == RT_GROUP_ICON]
    if len(groups) != 1:
        problems.append(f"{len(groups)} icon groups, not 1")
    else:
        count = struct.unpack_from("<H", groups[0], 4)[0]
        sizes = sorted(groups[0][6 + 14 * i] or 256 for i in range(count))
        if sizes != [16, 32, 48]:
            problems.append(f"icon sizes {sizes}, not 16, 32 and 48")
    if not any(k[0] == RT_MANIFEST for k in found):
        problems.append("no manifest")
    blocks = [v for k, v in found.items() if k[0] == RT_VERSION]
    if len(blocks) != 1:
        problems.append(f"{len(blocks)} version resources, not 1")
    else:
        tables = version_strings(blocks[0])
        strings = tables.get("041104B0")
        if strings is None or len(tables) != 1:
            problems.append(f"version tables {sorted(tables)}, not 041104B0 alone")
        else:
            if strings.get("OriginalFilename") != original:
                problems.append(f"OriginalFilename {strings.get('OriginalFilename')}, not {original}")
            for key in ("FileVersion", "ProductVersion"):
                if strings.get(key) != version + ".0":
                    problems.append(f"{key} {strings.get(key)}, not {version}.0")
            if strings.get("ProductName") != PRODUCT:
                problems.append(f"ProductName {strings.get('ProductName')}, not {PRODUCT}")
            description = strings.get("FileDescription") or ""
            demo = original.startswith("rivo-demo")
            if not description.startswith(PRODUCT) or demo != ("デモ" in description):
                problems.append(f"FileDescription {description or '(none)'}, not {PRODUCT}"
                                + ("（デモ用…）" if demo else ""))
            for key in ("CompanyName", "LegalCopyright") if vendor else ():
                if not (strings.get(key) or "").strip():
                    problems.append(f"no {key}: the build was not given the vendor's"
                                    f" RIVO_{'COMPANY_NAME' if key == 'CompanyName' else 'LEGAL_COPYRIGHT'}")
    if problems:
        for p in problems:
            print(f"{exe}: {p}", file=sys.stderr)
        sys.exit(1)
    description = strings["FileDescription"]
    print(f"{exe}: resources in Japanese, icon 16/32/48, {original} {version}.0 「{description}」, Windows 5.1")
    if vendor:
        print(f"CompanyName: {strings['CompanyName']}")
        print(f"LegalCopyright: {strings['LegalCopyright']}")


if __name__ == "__main__":
    main()
