"""Pictures of a model from three-quarters in front, to look at (not part of the assets).

    blender -b --factory-startup --python-exit-code 1 -P tools/models/render.py -- MODEL.glb OUT.png [clip frame-seconds] [show-node ...]
"""

import math
import os
import sys

import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as C  # noqa: E402


def main():
    a = C.args()
    model, out = a[0], a[1]
    extra = a[2:]
    C.reset()
    import numpy
    if not hasattr(numpy, "bool"):
        numpy.bool = bool  # Blender 3.4's importer still names it; newer numpy dropped it
    bpy.ops.import_scene.gltf(filepath=model)
    hide = [e[5:] for e in extra if e.startswith("hide=")]
    clip = [e[5:] for e in extra if e.startswith("clip=")]
    for obj in bpy.data.objects:
        if obj.name in hide:
            obj.hide_render = True
    if clip:
        # clip=FILE.glb@NAME@SECONDS: that file's clip played on this model's rig.
        path, name, t = clip[0].split("@")
        rig = [o for o in bpy.data.objects if o.type == "ARMATURE"][0]
        before = set(bpy.data.objects)
        bpy.ops.import_scene.gltf(filepath=path)
        for obj in set(bpy.data.objects) - before:
            bpy.data.objects.remove(obj)
        action = [a for a in bpy.data.actions if a.name.split("_Rig")[0] == name or a.name == name]
        rig.animation_data_create()
        rig.animation_data.action = action[0]
        bpy.context.scene.frame_set(int(round(float(t) * 24)))
    if "floor" in extra:
        # The surface the model rests on (a sleeper's mattress top), half a metre wide at +x.
        bpy.ops.mesh.primitive_plane_add(size=1.0, location=(0, 0, 0))
        plane = bpy.context.active_object
        plane.scale = (0.92, 2.0, 1.0)
        plane.location = (0, -0.1, 0)
    # Frame what is shown.
    pts = []
    deps = bpy.context.evaluated_depsgraph_get()
    for obj in bpy.data.objects:
        frame = [e[6:] for e in extra if e.startswith("frame=")]
        if frame and obj.name not in frame:
            continue
        if obj.type == "MESH" and not obj.hide_render and obj.name != "Plane":
            ev = obj.evaluated_get(deps)
            pts += [ev.matrix_world @ v.co for v in ev.data.vertices]
    lo = Vector([min(p[i] for p in pts) for i in range(3)])
    hi = Vector([max(p[i] for p in pts) for i in range(3)])
    centre = (lo + hi) / 2
    radius = max((hi - lo).length / 2, 0.05)
    scene = bpy.context.scene
    view = [e[5:] for e in extra if e.startswith("view=")]
    yaw = math.radians(float(view[0]) if view else 35.0)
    d = Vector((math.sin(yaw) * -1, -math.cos(yaw), 0.55)).normalized()
    cam_data = bpy.data.cameras.new("Cam")
    cam_data.lens = 50
    cam = bpy.data.objects.new("Cam", cam_data)
    scene.collection.objects.link(cam)
    cam.location = centre + d * radius * 3.1
    cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam
    sun = bpy.data.lights.new("Sun", "SUN")
    sun.energy = 3.0
    sun_obj = bpy.data.objects.new("Sun", sun)
    sun_obj.rotation_euler = (math.radians(40), math.radians(15), math.radians(-30))
    scene.collection.objects.link(sun_obj)
    world = bpy.data.worlds.new("W")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.6, 0.65, 0.7, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.8
    scene.world = world
    # Vertex colours multiply the base colour, as the game draws them.
    for mat in bpy.data.materials:
        if not mat.use_nodes:
            continue
        nt = mat.node_tree
        bsdf = nt.nodes.get("Principled BSDF")
        if not bsdf:
            continue
        col = nt.nodes.new("ShaderNodeVertexColor")
        mix = nt.nodes.new("ShaderNodeMixRGB")
        mix.blend_type = "MULTIPLY"
        mix.inputs[0].default_value = 1.0
        base = bsdf.inputs["Base Color"]
        if base.links:
            nt.links.new(base.links[0].from_socket, mix.inputs[1])
        else:
            mix.inputs[1].default_value = base.default_value
        nt.links.new(col.outputs["Color"], mix.inputs[2])
        nt.links.new(mix.outputs[0], base)
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 24
    scene.cycles.use_denoising = False
    res = [int(e[4:]) for e in extra if e.startswith("res=")]
    scene.render.resolution_x = res[0] if res else 480
    scene.render.resolution_y = res[0] if res else 480
    scene.render.filepath = out
    bpy.ops.render.render(write_still=True)


main()
