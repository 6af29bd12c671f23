#include "scripting/ScriptMeshFunctions.h"

#include <string>
#include <type_traits>

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/SMesh.h"
#include "scripting/IScriptEngine.h"
#include "scripting/SScriptCallArguments.h"
#include "scripting/ScriptEngineFunctions.h"

namespace orv::script
{
namespace
{
using SArguments = SScriptCallArguments;

//! Type code of the document's static mesh node.
constexpr u32 KelvStaticMeshType = scene::makeTypeCode('k', 'm', 's', 'h');

//! The node as a mesh node (the engine's "mesh" or the document's "kmsh")
//! when the engine's scene holds it; null for anything else.
scene::IMeshSceneNode* meshNode(IScriptEngine* engine, scene::ISceneNode* node)
{
	if (!engine->isSceneNodeValid(node))
		return nullptr;
	if (node->getType() != scene::ESNT_MESH && node->getType() != KelvStaticMeshType)
		return nullptr;
	return dynamic_cast<scene::IMeshSceneNode*>(node);
}

//! What a mesh buffer function needs of the node's mesh.
enum class EMeshUse
{
	//! Any mesh: the function reads or changes what is in the buffers.
	Read,
	//! A static mesh: the function changes the list of buffers or the boxes.
	Static
};

//! A call of a mesh buffer function: its arguments, and the mesh node its
//! first argument names with that node's mesh. Mesh is null, after logging
//! "Could not call <name>, invalid parameters.", when the argument count is
//! not `count`, the node is not a valid mesh node with a mesh or the mesh is
//! not what `use` asks for. A null name logs nothing.
struct SMeshCall
{
	SMeshCall(IScriptEngine* engine, const c8* name, u32 count, EMeshUse use = EMeshUse::Read)
		: Engine(engine), Args(engine)
	{
		scene::IMeshSceneNode* node = Args.count() == count ? meshNode(engine, Args.node(0)) : nullptr;
		scene::IMesh* mesh = node ? node->getMesh() : nullptr;
		if (mesh && (use == EMeshUse::Read || mesh->isStaticMesh()))
		{
			Node = node;
			Mesh = mesh;
		}
		else if (name)
			invalid(name);
	}

	//! Logs the function's message for parameters it cannot use.
	void invalid(const c8* name) const
	{
		const std::string text = std::string("Could not call ") + name + ", invalid parameters.";
		logScriptMessage(Engine, text.c_str());
	}

	//! The buffer that argument 1 names; null when the mesh has no such
	//! buffer.
	scene::IMeshBuffer* buffer() const
	{
		if (!Mesh)
			return nullptr;
		const s32 index = Args.integer(1);
		if (index < 0 || static_cast<u32>(index) >= Mesh->getMeshBufferCount())
			return nullptr;
		return Mesh->getMeshBuffer(static_cast<u32>(index));
	}

	IScriptEngine* Engine;
	SArguments Args;
	scene::IMeshSceneNode* Node = nullptr;
	scene::IMesh* Mesh = nullptr;
};

//! Calls `change` with the buffer as its own CMeshBuffer class, whichever of
//! the three vertex formats it holds; false (nothing called) for a buffer of
//! another class, whose arrays cannot grow from here.
template <class Change>
bool changeArrays(scene::IMeshBuffer* buffer, Change change)
{
	if (auto* standard = dynamic_cast<scene::CMeshBuffer<video::S3DVertex>*>(buffer))
		change(*standard);
	else if (auto* twoCoords = dynamic_cast<scene::CMeshBuffer<video::S3DVertex2TCoords>*>(buffer))
		change(*twoCoords);
	else if (auto* tangents = dynamic_cast<scene::CMeshBuffer<video::S3DVertexTangents>*>(buffer))
		change(*tangents);
	else
		return false;
	return true;
}

//! The index argument at `i` as a 16-bit index when it names one of the
//! buffer's vertices; false otherwise. Drawing and collision read the
//! vertex each index names, so an index past the vertices is never stored.
bool vertexIndex(const SMeshCall& call, const scene::IMeshBuffer& buffer, s32 i, u16& index)
{
	index = static_cast<u16>(static_cast<u32>(call.Args.integer(i)) & 0xFFFF);
	return index < buffer.getVertexCount();
}

s32 getSceneNodeMeshBufferCount(IScriptEngine* engine)
{
	// Any node may be asked: a node without a mesh has no buffers.
	SMeshCall call(engine, nullptr, 1);
	if (call.Args.count() != 1)
	{
		call.invalid("vntGetSceneNodeMeshBufferCount");
		return 0;
	}
	engine->setReturnInt(call.Mesh ? static_cast<s32>(call.Mesh->getMeshBufferCount()) : 0);
	return 0;
}

s32 removeMeshBuffer(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntRemoveMeshBuffer", 2, EMeshUse::Static);
	auto* mesh = dynamic_cast<scene::SMesh*>(call.Mesh);
	scene::IMeshBuffer* buffer = call.buffer();
	if (!mesh || !buffer)
		return 0;
	mesh->MeshBuffers.erase(static_cast<u32>(call.Args.integer(1)));
	buffer->drop();
	return 0;
}

s32 addMeshBuffer(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntAddMeshBuffer", 1, EMeshUse::Static);
	if (auto* mesh = dynamic_cast<scene::SMesh*>(call.Mesh))
	{
		scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
		mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
	return 0;
}

s32 getMeshBufferVertexCount(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntGetMeshBufferVertexCount", 2);
	if (call.Mesh)
	{
		const scene::IMeshBuffer* buffer = call.buffer();
		engine->setReturnInt(buffer ? static_cast<s32>(buffer->getVertexCount()) : 0);
	}
	return 0;
}

s32 getMeshBufferIndexCount(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntGetMeshBufferIndexCount", 2);
	if (call.Mesh)
	{
		const scene::IMeshBuffer* buffer = call.buffer();
		engine->setReturnInt(buffer ? static_cast<s32>(buffer->getIndexCount()) : 0);
	}
	return 0;
}

s32 addMeshBufferIndex(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntAddMeshBufferIndex", 3);
	scene::IMeshBuffer* buffer = call.buffer();
	u16 index = 0;
	if (!buffer)
		return 0;
	if (!vertexIndex(call, *buffer, 2, index))
	{
		call.invalid("vntAddMeshBufferIndex");
		return 0;
	}
	if (changeArrays(buffer, [&](auto& b) { b.Indices.push_back(index); }))
		buffer->setDirty(scene::EBT_INDEX);
	return 0;
}

s32 addMeshBufferVertex(IScriptEngine* engine)
{
	// Scripts have always seen this function's message under its library
	// name.
	SMeshCall call(engine, "vntLibAddMeshBufferVertex", 3);
	scene::IMeshBuffer* buffer = call.buffer();
	if (!buffer)
		return 0;
	const core::vector3df position = call.Args.vector(2);
	const bool added = changeArrays(buffer, [&](auto& b) {
		// Everything but the position zero, the colour opaque white.
		typename std::decay_t<decltype(b.Vertices[0])> vertex;
		vertex.Pos = position;
		vertex.Color = video::SColor(0xFFFFFFFF);
		b.Vertices.push_back(vertex);
	});
	if (added)
		buffer->setDirty(scene::EBT_VERTEX);
	return 0;
}

s32 getMeshBufferIndexValue(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntGetMeshBufferIndexValue", 3);
	const scene::IMeshBuffer* buffer = call.buffer();
	const s32 position = buffer ? call.Args.integer(2) : -1;
	if (position >= 0 && static_cast<u32>(position) < buffer->getIndexCount())
		engine->setReturnInt(buffer->getIndices()[position]);
	return 0;
}

s32 setMeshBufferIndexValue(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntSetMeshBufferIndexValue", 4);
	scene::IMeshBuffer* buffer = call.buffer();
	const s32 position = buffer ? call.Args.integer(2) : -1;
	if (position < 0 || static_cast<u32>(position) >= buffer->getIndexCount())
		return 0;
	u16 index = 0;
	if (!vertexIndex(call, *buffer, 3, index))
	{
		call.invalid("vntSetMeshBufferIndexValue");
		return 0;
	}
	buffer->getIndices()[position] = index;
	buffer->setDirty(scene::EBT_INDEX);
	return 0;
}

//! The field of the vertex that argument 2 names, found by `at` (one of the
//! buffer's field accessors); null when there is no such buffer or vertex.
template <class Field>
Field* vertexField(const SMeshCall& call, Field* (scene::IMeshBuffer::*at)(s32))
{
	scene::IMeshBuffer* buffer = call.buffer();
	return buffer ? (buffer->*at)(call.Args.integer(2)) : nullptr;
}

//! Marks the vertices of the call's buffer changed after a field was set.
void verticesChanged(const SMeshCall& call)
{
	call.buffer()->setDirty(scene::EBT_VERTEX);
}

//! A function reading a vector field (position or normal) of a vertex.
s32 getVectorField(IScriptEngine* engine, const c8* name, core::vector3df* (scene::IMeshBuffer::*at)(s32))
{
	SMeshCall call(engine, name, 3);
	if (const core::vector3df* v = vertexField(call, at))
		engine->setReturnVector(v->X, v->Y, v->Z);
	return 0;
}

//! A function setting a vector field of a vertex to the vector given, as it
//! is (a script may want a normal that is not of length 1).
s32 setVectorField(IScriptEngine* engine, const c8* name, core::vector3df* (scene::IMeshBuffer::*at)(s32))
{
	SMeshCall call(engine, name, 4);
	if (core::vector3df* v = vertexField(call, at))
	{
		*v = call.Args.vector(3);
		verticesChanged(call);
	}
	return 0;
}

s32 getMeshBufferVertexPosition(IScriptEngine* engine)
{
	return getVectorField(engine, "vntGetMeshBufferVertexPosition", &scene::IMeshBuffer::positionAt);
}

s32 setMeshBufferVertexPosition(IScriptEngine* engine)
{
	return setVectorField(engine, "vntSetMeshBufferVertexPosition", &scene::IMeshBuffer::positionAt);
}

s32 getMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntGetMeshBufferVertexTextureCoord", 3);
	if (const core::vector2df* t = vertexField(call, &scene::IMeshBuffer::tcoordsAt))
		engine->setReturnVector(t->X, t->Y, 0.0f);
	return 0;
}

s32 setMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntSetMeshBufferVertexTextureCoord", 4);
	if (core::vector2df* t = vertexField(call, &scene::IMeshBuffer::tcoordsAt))
	{
		const core::vector3df uv = call.Args.vector(3);
		*t = core::vector2df(uv.X, uv.Y);
		verticesChanged(call);
	}
	return 0;
}

s32 getMeshBufferVertexNormal(IScriptEngine* engine)
{
	return getVectorField(engine, "vntGetMeshBufferVertexNormal", &scene::IMeshBuffer::normalAt);
}

s32 setMeshBufferVertexNormal(IScriptEngine* engine)
{
	return setVectorField(engine, "vntSetMeshBufferVertexNormal", &scene::IMeshBuffer::normalAt);
}

s32 getMeshBufferVertexColor(IScriptEngine* engine)
{
	// The ARGB bits as a signed integer: opaque white is -1.
	SMeshCall call(engine, "vntGetMeshBufferVertexColor", 3);
	if (const video::SColor* c = vertexField(call, &scene::IMeshBuffer::colorAt))
		engine->setReturnInt(static_cast<s32>(c->color));
	return 0;
}

s32 setMeshBufferVertexColor(IScriptEngine* engine)
{
	SMeshCall call(engine, "vntSetMeshBufferVertexColor", 4);
	if (video::SColor* c = vertexField(call, &scene::IMeshBuffer::colorAt))
	{
		*c = video::SColor(static_cast<u32>(call.Args.integer(3)));
		verticesChanged(call);
	}
	return 0;
}

s32 updateSceneNodeBoundingBox(IScriptEngine* engine)
{
	SMeshCall call(engine, nullptr, 1, EMeshUse::Static);
	scene::IMesh* mesh = call.Mesh;
	if (!mesh)
		return 0;
	// Every buffer's box from its vertices, then the mesh's from the
	// buffers' (the single point (0,0,0) without buffers), then the node's.
	core::aabbox3df box(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		buffer->recalculateBoundingBox();
		if (i == 0)
			box = buffer->getBoundingBox();
		else
			box.addInternalBox(buffer->getBoundingBox());
	}
	mesh->setBoundingBox(box);
	if (auto* node = dynamic_cast<scene::CMeshSceneNode*>(call.Node))
		node->updateBoundingBoxFromMesh();
	return 0;
}

// In the order scripts have always found them registered.
const SScriptFunction MeshFunctions[] = {
	{getSceneNodeMeshBufferCount, "vntGetSceneNodeMeshBufferCount"},
	{removeMeshBuffer, "vntRemoveMeshBuffer"},
	{addMeshBuffer, "vntAddMeshBuffer"},
	{getMeshBufferVertexCount, "vntGetMeshBufferVertexCount"},
	{getMeshBufferIndexCount, "vntGetMeshBufferIndexCount"},
	{addMeshBufferIndex, "vntAddMeshBufferIndex"},
	{addMeshBufferVertex, "vntAddMeshBufferVertex"},
	{getMeshBufferIndexValue, "vntGetMeshBufferIndexValue"},
	{setMeshBufferIndexValue, "vntSetMeshBufferIndexValue"},
	{getMeshBufferVertexPosition, "vntGetMeshBufferVertexPosition"},
	{setMeshBufferVertexPosition, "vntSetMeshBufferVertexPosition"},
	{getMeshBufferVertexTextureCoord, "vntGetMeshBufferVertexTextureCoord"},
	{setMeshBufferVertexTextureCoord, "vntSetMeshBufferVertexTextureCoord"},
	{getMeshBufferVertexNormal, "vntGetMeshBufferVertexNormal"},
	{setMeshBufferVertexNormal, "vntSetMeshBufferVertexNormal"},
	{getMeshBufferVertexColor, "vntGetMeshBufferVertexColor"},
	{setMeshBufferVertexColor, "vntSetMeshBufferVertexColor"},
	{updateSceneNodeBoundingBox, "vntUpdateSceneNodeBoundingBox"},
};
} // namespace

void registerMeshScriptFunctions(IScriptEngine* engine)
{
	registerScriptFunctions(engine, MeshFunctions);
}
} // namespace orv::script
