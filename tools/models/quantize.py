#!/usr/bin/python3
"""Shrinks the vertex data of .glb files in place, as KHR_mesh_quantization allows: normals as
signed bytes, vertex colours and skin weights as unsigned bytes (all normalized). Positions,
indices and animations stay as Blender wrote them, so no node has to carry a dequantizing
transform. Float normals and colours compress poorly; bytes are a third of the download.

    tools/models/quantize.py FILE.glb...
"""

import json
import struct
import sys

EXTENSION = "KHR_mesh_quantization"
_FLOAT = 5126
_BYTE, _UNSIGNED_BYTE = 5120, 5121
_READ = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4),
         5126: ("f", 4)}
_WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
_SCALE = {5120: 127.0, 5121: 255.0, 5122: 32767.0, 5123: 65535.0}


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, _ = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2:
        raise ValueError("%s: not a glTF 2.0 binary" % path)
    offset, doc, binary = 12, None, b""
    while offset < len(data):
        size, kind = struct.unpack_from("<II", data, offset)
        chunk = data[offset + 8:offset + 8 + size]
        if kind == 0x4E4F534A:
            doc = json.loads(chunk)
        elif kind == 0x004E4942:
            binary = chunk
        offset += 8 + size
    return doc, binary


def write_glb(path, doc, binary):
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    binary += b"\0" * (-len(binary) % 4)
    total = 12 + 8 + len(text) + 8 + len(binary)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(binary), 0x004E4942) + binary)


def elements(doc, binary, index):
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    fmt, size = _READ[acc["componentType"]]
    width = _WIDTH[acc["type"]]
    stride = view.get("byteStride", size * width)
    base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    scale = _SCALE.get(acc["componentType"]) if acc.get("normalized") else None
    out = []
    for i in range(acc["count"]):
        vals = struct.unpack_from("<%d%s" % (width, fmt), binary, base + i * stride)
        out.append(tuple(v / scale for v in vals) if scale else vals)
    return out


def to_bytes(values, signed):
    lim = 127 if signed else 255
    return [max(-lim if signed else 0, min(lim, int(round(v * lim)))) for v in values]


def weights_to_bytes(w):
    """Bytes that sum to exactly 255, as normalized weights must."""
    total = sum(w) or 1.0
    q = [int(round(v / total * 255)) for v in w]
    q[q.index(max(q))] += 255 - sum(q)
    return q


def quantize(path):
    doc, binary = read_glb(path)
    roles = {}
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            for name, index in prim["attributes"].items():
                if name in ("NORMAL", "COLOR_0", "WEIGHTS_0"):
                    roles[index] = name
    if not roles:
        return False
    views, out = [], bytearray()
    for index, acc in enumerate(doc["accessors"]):
        role = roles.get(index)
        if role and acc["componentType"] in (_FLOAT, 5123):
            vals = elements(doc, binary, index)
            if role == "NORMAL":
                # Three signed bytes padded to four, as vertex attributes must be aligned.
                data = b"".join(struct.pack("<3bx", *to_bytes(v, True)) for v in vals)
                acc.update(componentType=_BYTE, normalized=True)
                stride = 4
            elif role == "COLOR_0":
                data = b"".join(struct.pack("<4B", *to_bytes(v, False)) for v in vals)
                acc.update(componentType=_UNSIGNED_BYTE, normalized=True)
                stride = 4
            else:
                data = b"".join(struct.pack("<4B", *weights_to_bytes(v)) for v in vals)
                acc.update(componentType=_UNSIGNED_BYTE, normalized=True)
                stride = 4
            acc.pop("byteOffset", None)
            acc.pop("min", None)
            acc.pop("max", None)
            view = {"buffer": 0, "byteStride": stride, "target": 34962}
        else:
            old = doc["bufferViews"][acc["bufferView"]]
            start = old.get("byteOffset", 0) + acc.get("byteOffset", 0)
            fmt, size = _READ[acc["componentType"]]
            width = _WIDTH[acc["type"]]
            stride = old.get("byteStride", size * width)
            length = stride * (acc["count"] - 1) + size * width
            data = binary[start:start + length]
            acc.pop("byteOffset", None)
            view = {k: v for k, v in old.items() if k in ("byteStride", "target")}
            view["buffer"] = 0
        out += b"\0" * (-len(out) % 4)
        view["byteOffset"] = len(out)
        view["byteLength"] = len(data)
        out += data
        acc["bufferView"] = len(views)
        views.append(view)
    # Inverse bind matrices and animation data are accessors too, so every view was rebuilt.
    doc["bufferViews"] = views
    doc["buffers"] = [{"byteLength": len(out) + (-len(out) % 4)}]
    for key in ("extensionsUsed", "extensionsRequired"):
        names = doc.setdefault(key, [])
        if EXTENSION not in names:
            names.append(EXTENSION)
    write_glb(path, doc, bytes(out))
    return True


def main():
    for path in sys.argv[1:]:
        quantize(path)


if __name__ == "__main__":
    main()
