"""A small reader of .glb files (the JSON chunk and accessor data), plain Python, for the checks."""

import json
import struct

_COMPONENTS = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4),
               5126: ("f", 4)}
_WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
_NORMALIZE = {5120: 127.0, 5121: 255.0, 5122: 32767.0, 5123: 65535.0}


class Glb:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        magic, version, length = struct.unpack_from("<III", data, 0)
        if magic != 0x46546C67 or version != 2 or length != len(data):
            raise ValueError("%s: not a glTF 2.0 binary" % path)
        offset = 12
        self.json = None
        self.bin = b""
        while offset < length:
            size, kind = struct.unpack_from("<II", data, offset)
            chunk = data[offset + 8:offset + 8 + size]
            if kind == 0x4E4F534A:
                self.json = json.loads(chunk)
            elif kind == 0x004E4942:
                self.bin = chunk
            offset += 8 + size
        self.path = path

    def accessor(self, index):
        """The accessor's elements as tuples of floats (normalized integers scaled to [0, 1])."""
        acc = self.json["accessors"][index]
        view = self.json["bufferViews"][acc["bufferView"]]
        fmt, size = _COMPONENTS[acc["componentType"]]
        width = _WIDTH[acc["type"]]
        stride = view.get("byteStride", size * width)
        base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        scale = _NORMALIZE.get(acc["componentType"]) if acc.get("normalized") else None
        out = []
        for i in range(acc["count"]):
            vals = struct.unpack_from("<%d%s" % (width, fmt), self.bin, base + i * stride)
            if scale:
                vals = tuple(v / scale for v in vals)
            out.append(vals)
        return out

    def node_index(self, name):
        for i, n in enumerate(self.json["nodes"]):
            if n.get("name") == name:
                return i
        raise KeyError(name)

    def parent_of(self):
        parents = {}
        for i, n in enumerate(self.json["nodes"]):
            for c in n.get("children", []):
                parents[c] = i
        return parents

    def animations(self):
        """name -> (length, {(node name, path): (times, values)})."""
        out = {}
        nodes = self.json["nodes"]
        for anim in self.json.get("animations", []):
            channels = {}
            length = 0.0
            for ch in anim["channels"]:
                sampler = anim["samplers"][ch["sampler"]]
                times = [t[0] for t in self.accessor(sampler["input"])]
                values = self.accessor(sampler["output"])
                length = max(length, times[-1])
                key = (nodes[ch["target"]["node"]].get("name"), ch["target"]["path"])
                channels[key] = (times, values)
            out[anim.get("name")] = (length, channels)
        return out
