/*
 * Builds scene nodes from a node tree chunk, recursing through nested node chunks. readNodeTree
 * passes each top-level node chunk to readNode at depth 0 under the scene manager's root. readNode
 * reads the header, then handles the sub-chunks in file order. The data chunk creates the node
 * through createNode, which constructs the matching class, applies the header and lets the node
 * read its own record. Material, behaviour and metadata chunks that follow go to the node just
 * made. Counters tally created and skipped nodes.
 */
#include "content/CKelvNodeTreeReader.h"

#include <cstdio>

#include "content/CKelv2DMobileInputNode.h"
#include "content/CKelv2DOverlayNode.h"
#include "content/CKelv3DSoundSceneNode.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "content/CKelvBillboardSceneNode.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvDummyTransformationSceneNode.h"
#include "content/CKelvHotspotNode.h"
#include "content/CKelvLightSceneNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "content/CKelvParticleSystemSceneNode.h"
#include "content/CKelvPathSceneNode.h"
#include "content/CKelvSkyBoxSceneNode.h"
#include "document/CKelvDeserializer.h"
#include "document/KelvMeshRecords.h"
#include "document/KelvRecordTags.h"
#include "engine/core/ILogger.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/SMaterial.h"

namespace orv::kelv
{
namespace
{
// Puts the type code text and id into a 160-byte message, which snprintf cuts short if needed, and
// logs it with the node's name.
void logNode(const c8* what, const SKelvNodeHeader& header, ELOG_LEVEL level)
{
	c8 code[5];
	kelvTypeCodeText(header.Type, code);
	c8 msg[160];
	std::snprintf(msg, sizeof(msg), "%s (type \"%s\", id %d)", what, code, static_cast<int>(header.Id));
	os::Printer::log(msg, header.Name.c_str(), level);
}
} // namespace

CKelvNodeTreeReader::CKelvNodeTreeReader(CKelvDeserializer& in, scene::ISceneManager* manager,
	IKelvBehaviorReader* behaviors)
	: In(in), Manager(manager), Behaviors(behaviors)
{
}

void CKelvNodeTreeReader::readNodeTree()
{
	// Without a scene manager there is nowhere to attach nodes, so the whole tree chunk is
	// skipped.
	if (!Manager)
	{
		In.skipChunk();
		return;
	}
	scene::ISceneNode* root = Manager->getRoot();
	In.readSubChunks(In.currentChunkEnd(), [&](u16 tag) {
		if (tag != EKNT_NODE)
			return false;
		readNode(root, 0);
		return true;
	});
}

void CKelvNodeTreeReader::readNode(scene::ISceneNode* parent, u32 depth)
{
	// Taken before the header is read so that a skipped node can seek past its whole chunk,
	// children included.
	const s32 bound = In.currentChunkEnd();
	SKelvNodeHeader header;
	readKelvNodeHeader(In, header);
	// Depth counts from the top-level node, so with a limit of 256 the depths 0 to 255 are read.
	if (depth >= KELV_MAX_NODE_DEPTH)
	{
		logNode("Node nested too deeply, skipped with its children", header, ELL_ERROR);
		In.seekTo(bound);
		return;
	}
	// Only visibility, name and culling reach the root; the header's position, rotation and scale
	// are not applied to it.
	if (depth == 0)
	{
		parent->setVisible(header.Visible);
		parent->setName(header.Name);
		parent->setAutomaticCulling(header.AutomaticCulling);
	}

	video::IVideoDriver* driver = Manager->getVideoDriver();
	scene::ISceneNode* node = nullptr;
	u32 materialIndex = 0;
	bool metaDataRead = false;
	In.readSubChunks(bound, [&](u16 tag) {
		switch (tag)
		{
		case EKNT_NODE:
			// A child chunk that comes before this node's data chunk has no node yet, so it
			// attaches to the parent.
			readNode(node ? node : parent, depth + 1);
			return true;
		case EKNT_DATA:
			// A known type makes the node. At the top level, an unknown type's data is read as the
			// scene's ambient colour instead.
			if (isKelvNodeTypeKnown(header.Type))
			{
				node = createNode(header, parent);
				return true;
			}
			if (depth == 0)
			{
				Manager->setAmbientLight(In.readColorf());
				return true;
			}
			logNode("Node of unknown type skipped; its children attach to its parent", header, ELL_WARNING);
			++SkippedNodes;
			// node stays null, so later child chunks of this unknown node attach to its parent.
			return false;
		case EKNT_MATERIAL:
		{
			video::SMaterial material;
			// The material is read even when no node can take it, which keeps the stream in step.
			// materialIndex advances either way, so the n-th material chunk always maps to
			// material n.
			readKelvMaterial(In, material, driver);
			if (node && materialIndex < node->getMaterialCount())
				*node->getMaterial(materialIndex) = material;
			++materialIndex;
			return true;
		}
		case EKNT_BEHAVIOR:
		{
			// Below the top level, a behaviour that comes before the node's data chunk has no
			// target and is not read.
			scene::ISceneNode* target = node ? node : (depth == 0 ? Manager->getRoot() : nullptr);
			// A missing reader and a reader that declines both return false.
			return target && Behaviors && Behaviors->readBehavior(In, target, Manager);
		}
		case EKNT_METADATA:
		{
			auto* mesh = dynamic_cast<CKelvMeshSceneNode*>(node);
			// Only the first metadata chunk of a node that casts to a mesh node is read; later
			// ones, and those on other nodes, return false.
			if (!mesh || metaDataRead)
				return false;
			metaDataRead = true;
			mesh->getMetaData()->read(In);
			return true;
		}
		default:
			return false;
		}
	});
}

namespace
{
//! The header's transform, visibility, name and culling on a new node.
void applyHeader(scene::ISceneNode* node, const SKelvNodeHeader& h)
{
	node->setPosition(h.Position);
	node->setRotation(h.Rotation);
	node->setScale(h.Scale);
	node->setVisible(h.Visible);
	node->setName(h.Name);
	node->setAutomaticCulling(h.AutomaticCulling);
}

//! A node of type T made with the arguments, set up from the header and
//! filled from its data record.
template <class T, class... Args>
scene::ISceneNode* makeNode(CKelvDeserializer& in, const SKelvNodeHeader& h, Args... args)
{
	// The constructor receives parent, so the node is already its child when createNode drops its
	// own reference.
	T* node = new T(args...);
	applyHeader(node, h);
	node->readRecord(in);
	return node;
}
} // namespace

scene::ISceneNode* CKelvNodeTreeReader::createNode(const SKelvNodeHeader& h, scene::ISceneNode* parent)
{
	scene::ISceneNode* node = nullptr;
	const s32 id = h.Id;
	const core::vector3df& at = h.Position;
	switch (h.Type)
	{
	case EKNODE_MESH:
		node = makeNode<CKelvMeshSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_SKY_BOX:
		node = makeNode<CKelvSkyBoxSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_CAMERA:
		// Cameras have no readRecord, so their record is read here and handed over through
		// applyRecord.
		node = new scene::CKelvCameraSceneNode(parent, Manager, id, at);
		applyHeader(node, h);
		readCamera(node);
		break;
	case EKNODE_ANIMATED_MESH:
		node = makeNode<CKelvAnimatedMeshSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_LIGHT:
		node = makeNode<CKelvLightSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_BILLBOARD:
		node = makeNode<CKelvBillboardSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_PATH:
		node = makeNode<CKelvPathSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_PARTICLE_SYSTEM:
		node = makeNode<CKelvParticleSystemSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_DUMMY_TRANSFORMATION:
		node = makeNode<CKelvDummyTransformationSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_SOUND:
		node = makeNode<CKelv3DSoundSceneNode>(In, h, parent, Manager, id, at);
		break;
	case EKNODE_OVERLAY:
		// Overlay and mobile input nodes take the GUI environment and cursor control instead of a
		// position; applyHeader still sets their position.
		node = makeNode<CKelv2DOverlayNode>(
			In, h, parent, Manager, id, Manager->getGUIEnvironment(), Manager->getCursorControl());
		break;
	case EKNODE_MOBILE_INPUT:
		node = makeNode<CKelv2DMobileInputNode>(
			In, h, parent, Manager, id, Manager->getGUIEnvironment(), Manager->getCursorControl());
		break;
	case EKNODE_HOTSPOT:
		node = makeNode<CKelvHotspotNode>(In, h, parent, Manager, id, at);
		break;
	default:
		// Unknown types return before the counter and the drop, so nothing is created.
		return nullptr;
	}

	// Brings the absolute transform up to date with the header's placement as soon as the node
	// exists.
	node->updateAbsoluteTransformation();
	++CreatedNodes;
	// The parent's child list keeps the node alive.
	node->drop();
	return node;
}

void CKelvNodeTreeReader::readCamera(scene::ISceneNode* node)
{
	// createNode calls this only with the camera node it has just built.
	auto* camera = static_cast<scene::CKelvCameraSceneNode*>(node);
	scene::SKelvCameraRecord r;
	r.Box = In.readBox();
	r.Target = In.readVector3();
	r.UpVector = In.readVector3();
	r.FieldOfView = In.readFloat();
	r.Aspect = In.readFloat();
	r.Near = In.readFloat();
	r.Far = In.readFloat();
	r.Active = In.readBool();
	camera->applyRecord(r);
}
} // namespace orv::kelv
