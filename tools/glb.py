"""Writes binary glTF 2.0 model files (.glb) for the generators in tools/, in pure Python.

A model holds named meshes, each with one material (base colour, metallic, roughness, emission, optionally
a PNG texture). The generators give points in the game's frame (x right, y up, z forward, triangles wound
clockwise seen from outside); the file is written in glTF's right-handed frame with the model's front
along +z, so x is mirrored on the way out (which also turns the winding into glTF's counter-clockwise).
The output depends only on the input: the same call writes the same bytes.
"""
import json
import math
import pathlib
import struct

import scenelib  # tools/: the folder of the running script


def _pad(data, fill=b"\0"):
    return data + fill * (-len(data) % 4)


class Model:
    def __init__(self):
        self.meshes = []     # (name, vertices, normals, uv, triangles, material index, colours)
        self.materials = []  # glTF material dicts
        self.images = []     # PNG bytes

    def material(self, name, colour, metallic=0.0, roughness=0.5, emissive=None, png=None, alpha=None,
                 double_sided=False):
        """Adds a material and returns its index; `colour` is RGB or RGBA in 0..1."""
        rgba = list(colour) + [1.0] * (4 - len(colour))
        if alpha is not None:
            rgba[3] = alpha
        pbr = {"baseColorFactor": [round(c, 4) for c in rgba], "metallicFactor": round(metallic, 4),
               "roughnessFactor": round(roughness, 4)}
        if png is not None:
            self.images.append(png)
            pbr["baseColorTexture"] = {"index": len(self.images) - 1}
        m = {"name": name, "pbrMetallicRoughness": pbr}
        if emissive is not None:
            m["emissiveFactor"] = [round(c, 4) for c in emissive]
        if rgba[3] < 1.0:
            m["alphaMode"] = "BLEND"
        if double_sided:
            m["doubleSided"] = True
        self.materials.append(m)
        return len(self.materials) - 1

    def mesh(self, name, vertices, triangles, normals=None, uv=None, material=None, colours=None):
        """Adds a mesh; normals default to smooth ones from the triangles; `colours` are RGBA in 0..1."""
        if normals is None:
            normals = smooth_normals(vertices, triangles)
        self.meshes.append((name, vertices, normals, uv, triangles, material, colours))

    def add(self, name, builder, material=None):
        colours = builder.c if getattr(builder, "c", None) and any(c != (1, 1, 1, 1) for c in builder.c) else None
        self.mesh(name, builder.v, builder.t, builder.n, builder.uv, material, colours)

    def to_bytes(self, generator=None):
        blob = bytearray()
        views, accessors = [], []

        def view(data, target=None):
            nonlocal blob
            blob = bytearray(_pad(bytes(blob)))
            v = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
            if target:
                v["target"] = target
            blob += data
            views.append(v)
            return len(views) - 1

        def accessor(values, kind, width, target, minmax=False):
            flat = [c for p in values for c in p] if width > 1 else list(values)
            if kind == 5121:  # normalised bytes (colours)
                flat = [max(0, min(255, round(c * 255))) for c in flat]
            fmt = "<%d%s" % (len(flat), {5126: "f", 5125: "I", 5123: "H", 5121: "B"}[kind])
            a = {"bufferView": view(struct.pack(fmt, *flat), target), "componentType": kind,
                 "count": len(values), "type": {1: "SCALAR", 2: "VEC2", 3: "VEC3", 4: "VEC4"}[width]}
            if minmax:
                a["min"] = [min(p[k] for p in values) for k in range(width)]
                a["max"] = [max(p[k] for p in values) for k in range(width)]
                # min and max as stored (float32), so that readers checking them agree
                a["min"] = [struct.unpack("<f", struct.pack("<f", c))[0] for c in a["min"]]
                a["max"] = [struct.unpack("<f", struct.pack("<f", c))[0] for c in a["max"]]
            accessors.append(a)
            return len(accessors) - 1

        meshes, nodes = [], []
        for name, v, n, uv, t, mat, colours in self.meshes:
            attrs = {"POSITION": accessor([(-p[0], p[1], p[2]) for p in v], 5126, 3, 34962, True),
                     "NORMAL": accessor([_unit((-p[0], p[1], p[2])) for p in n], 5126, 3, 34962)}
            if uv and any(q != (0.0, 0.0) for q in uv):
                attrs["TEXCOORD_0"] = accessor([(p[0], p[1]) for p in uv], 5126, 2, 34962)
            if colours:
                attrs["COLOR_0"] = accessor([tuple(c) for c in colours], 5121, 4, 34962)
                accessors[attrs["COLOR_0"]]["normalized"] = True
            small = len(v) < 65536
            prim = {"attributes": attrs, "indices": accessor(t, 5123 if small else 5125, 1, 34963), "mode": 4}
            if mat is not None:
                prim["material"] = mat
            meshes.append({"name": name, "primitives": [prim]})
            nodes.append({"name": name, "mesh": len(meshes) - 1})
        images, textures = [], []
        for png in self.images:
            images.append({"bufferView": view(png), "mimeType": "image/png"})
            textures.append({"source": len(images) - 1, "sampler": 0})
        doc = {"asset": {"version": "2.0", "generator": generator or scenelib.generator()},
               "scene": 0, "scenes": [{"nodes": list(range(len(nodes)))}], "nodes": nodes, "meshes": meshes,
               "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(_pad(bytes(blob)))}]}
        if self.materials:
            doc["materials"] = self.materials
        if images:
            doc["images"] = images
            doc["textures"] = textures
            doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
        text = _pad(json.dumps(doc, separators=(",", ":")).encode(), b" ")
        body = _pad(bytes(blob))
        out = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(body))
        out += struct.pack("<I4s", len(text), b"JSON") + text
        out += struct.pack("<I4s", len(body), b"BIN\0") + body
        return out

    def write(self, path, generator=None):
        """Writes the model at `path`, a place inside the project, or under the generators' output folder."""
        rel = pathlib.Path(path).resolve().relative_to(scenelib.ROOT)
        scenelib.write_bytes(rel, self.to_bytes(generator))


def _unit(v):
    d = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (0.0, 1.0, 0.0) if d < 1e-12 else (v[0] / d, v[1] / d, v[2] / d)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def smooth_normals(vertices, triangles):
    """Area-weighted vertex normals for triangles wound clockwise seen from outside (the game's way)."""
    acc = [[0.0, 0.0, 0.0] for _ in vertices]
    for i in range(0, len(triangles) - 2, 3):
        a, b, c = triangles[i], triangles[i + 1], triangles[i + 2]
        n = cross(sub(vertices[c], vertices[a]), sub(vertices[b], vertices[a]))
        for k in (a, b, c):
            acc[k][0] += n[0]
            acc[k][1] += n[1]
            acc[k][2] += n[2]
    return [_unit(n) for n in acc]


class Builder:
    """Collects triangles in the game's frame; faces are wound clockwise seen from outside."""

    def __init__(self):
        self.v, self.n, self.uv, self.t = [], [], [], []
        self.c = []                 # a colour per point, RGBA 0..1
        self.colour = (1, 1, 1, 1)  # given to the points added from now on

    def _fill(self):
        self.c += [self.colour] * (len(self.v) - len(self.c))

    def tri(self, a, b, c, normal=None, uvs=None):
        """A flat triangle; when `normal` is given the winding is made to face it."""
        face = cross(sub(c, a), sub(b, a))
        if normal is not None and face[0] * normal[0] + face[1] * normal[1] + face[2] * normal[2] < 0:
            b, c = c, b
            if uvs:
                uvs = (uvs[0], uvs[2], uvs[1])
        n = _unit(normal if normal is not None else face)
        base = len(self.v)
        self.v += [a, b, c]
        self.n += [n, n, n]
        self.uv += list(uvs) if uvs else [(0.0, 0.0)] * 3
        self.t += [base, base + 1, base + 2]
        self._fill()

    def quad(self, a, b, c, d, normal=None, uvs=None):
        """A flat four-sided face as four points and two triangles."""
        face = cross(sub(c, a), sub(b, a))
        if normal is not None and face[0] * normal[0] + face[1] * normal[1] + face[2] * normal[2] < 0:
            b, d = d, b
            if uvs:
                uvs = (uvs[0], uvs[3], uvs[2], uvs[1])
        n = _unit(normal if normal is not None else face)
        base = len(self.v)
        self.v += [a, b, c, d]
        self.n += [n] * 4
        self.uv += list(uvs) if uvs else [(0.0, 0.0)] * 4
        self.t += [base, base + 1, base + 2, base, base + 2, base + 3]
        self._fill()

    def box(self, centre, size, turn_y=0.0):
        """An axis box (optionally turned about y by `turn_y` degrees) with flat faces."""
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        c, s = math.cos(math.radians(turn_y)), math.sin(math.radians(turn_y))

        def p(x, y, z):
            return (cx + x * c + z * s, cy + y, cz - x * s + z * c)

        def d(x, y, z):
            return (x * c + z * s, y, -x * s + z * c)

        for axis in range(3):
            for sign in (1, -1):
                n = [0, 0, 0]
                n[axis] = sign
                u = [0, 0, 0]
                w = [0, 0, 0]
                u[(axis + 1) % 3] = 1
                w[(axis + 2) % 3] = 1
                h = (hx, hy, hz)
                corners = []
                for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    q = [n[k] * h[k] + su * u[k] * h[k] + sw * w[k] * h[k] for k in range(3)]
                    corners.append(p(*q))
                self.quad(*corners, normal=d(*n))

    def grid(self, rows, uvs=None, closed=False):
        """A smooth surface through rows of points (each row a list of the same length); the faces are turned
        outward afterwards by `outward`, a function of a point giving the direction away from inside."""
        base = len(self.v)
        cols = len(rows[0])
        for i, row in enumerate(rows):
            for j, p in enumerate(row):
                self.v.append(p)
                self.uv.append(uvs[i][j] if uvs else (j / max(cols - 1, 1), i / max(len(rows) - 1, 1)))
        tris = []
        last = cols if closed else cols - 1
        for i in range(len(rows) - 1):
            for j in range(last):
                j2 = (j + 1) % cols
                a, b = base + i * cols + j, base + i * cols + j2
                c, d = base + (i + 1) * cols + j2, base + (i + 1) * cols + j
                tris += [a, b, c, a, c, d]
        return base, tris

    def add_smooth(self, base, tris, outward):
        """Adds grid triangles, each turned to face `outward(point)`, and gives the new points smooth normals."""
        fixed = []
        for k in range(0, len(tris), 3):
            a, b, c = tris[k], tris[k + 1], tris[k + 2]
            pa, pb, pc = self.v[a], self.v[b], self.v[c]
            face = cross(sub(pc, pa), sub(pb, pa))
            mid = tuple((pa[i] + pb[i] + pc[i]) / 3 for i in range(3))
            o = outward(mid)
            if face[0] * o[0] + face[1] * o[1] + face[2] * o[2] < 0:
                b, c = c, b
            fixed += [a, b, c]
        self.t += fixed
        count = len(self.v) - base
        acc = [[0.0, 0.0, 0.0] for _ in range(count)]
        for k in range(0, len(fixed), 3):
            a, b, c = fixed[k], fixed[k + 1], fixed[k + 2]
            n = cross(sub(self.v[c], self.v[a]), sub(self.v[b], self.v[a]))
            for q in (a, b, c):
                acc[q - base][0] += n[0]
                acc[q - base][1] += n[1]
                acc[q - base][2] += n[2]
        self.n += [_unit(n) for n in acc]
        self._fill()

    def cylinder(self, centre, radius, length, axis="x", sides=24, caps=True):
        """A cylinder along `axis` with smooth sides and flat caps."""
        cx, cy, cz = centre

        def at(along, ang, r=radius):
            c, s = r * math.cos(ang), r * math.sin(ang)
            if axis == "x":
                return (cx + along, cy + c, cz + s)
            if axis == "y":
                return (cx + c, cy + along, cz + s)
            return (cx + c, cy + s, cz + along)

        half = length / 2
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            p00, p01, p10, p11 = at(-half, a0), at(half, a0), at(-half, a1), at(half, a1)
            n0, n1 = sub(at(0, a0), centre), sub(at(0, a1), centre)
            self._smooth_quad(p00, p01, p11, p10, n0, n0, n1, n1)
            if caps:
                for end in (half, -half):
                    axis_n = {"x": (1, 0, 0), "y": (0, 1, 0), "z": (0, 0, 1)}[axis]
                    sign = 1 if end > 0 else -1
                    self.tri(at(end, 0, 0), at(end, a0), at(end, a1), tuple(sign * k for k in axis_n))

    def _smooth_quad(self, a, b, c, d, na, nb, nc, nd):
        face = cross(sub(c, a), sub(b, a))
        o = (na[0] + nc[0], na[1] + nc[1], na[2] + nc[2])
        pts = [(a, na), (b, nb), (c, nc), (d, nd)]
        if face[0] * o[0] + face[1] * o[1] + face[2] * o[2] < 0:
            pts = [pts[0], pts[3], pts[2], pts[1]]
        base = len(self.v)
        for p, n in pts:
            self.v.append(p)
            self.n.append(_unit(n))
            self.uv.append((0.0, 0.0))
        self.t += [base, base + 1, base + 2, base, base + 2, base + 3]
        self._fill()

    def merge(self, other):
        self._fill()
        other._fill()
        base = len(self.v)
        self.v += other.v
        self.n += other.n
        self.uv += other.uv
        self.c += other.c
        self.t += [i + base for i in other.t]


def json_mesh_to_model(data, name="mesh", material=None):
    """A model holding one mesh given as the old JSON mesh form (vertices, normals, uv, triangles)."""
    m = Model()
    mat = None
    if material:
        mat = m.material(**material)
    verts = [tuple(p) for p in data["vertices"]]
    tris = list(data.get("triangles", []))
    normals = [tuple(p) for p in data["normals"]] if data.get("normals") else None
    uv = [tuple(p) for p in data["uv"]] if data.get("uv") else None
    m.mesh(name, verts, tris, normals, uv, mat)
    return m
