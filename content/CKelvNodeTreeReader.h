// Turns a scene's node tree (chunk 8) into engine scene nodes under a scene
// manager's root. The rules, per node chunk:
// - the top-level node's visible flag, name and culling go to the root; its
//   data record is the scene's ambient light, unless it names a node type;
// - a data chunk of a known type creates the node, as the last child of the
//   parent; child chunks before it attach to the parent (the grandparent of
//   the node still to come), child chunks after it to the node;
// - the n-th material chunk goes to the node's material n, if it has one;
// - a behaviour goes to the node, or at the top level without a node to the
//   root; metadata only to mesh and sky box nodes, once.
#pragma once

#include "document/KelvNodeRecords.h"

namespace orv::scene
{
class ISceneManager;
class ISceneNode;
} // namespace orv::scene

namespace orv::kelv
{
class CKelvDeserializer;

//! Reads behaviour records (chunk 25) for the node tree. Returns false when
//! the behaviour is not read; the chunk is then skipped by its size.
class IKelvBehaviorReader
{
public:
	virtual ~IKelvBehaviorReader() = default;
	virtual bool readBehavior(CKelvDeserializer& in, scene::ISceneNode* target, scene::ISceneManager* manager) = 0;
};

//! Node chunks nested deeper than this are skipped, so that a damaged file
//! cannot exhaust the stack.
constexpr u32 KELV_MAX_NODE_DEPTH = 256;

class CKelvNodeTreeReader
{
public:
	//! `behaviors` may be null: behaviour chunks are then skipped.
	CKelvNodeTreeReader(CKelvDeserializer& in, scene::ISceneManager* manager,
		IKelvBehaviorReader* behaviors = nullptr);

	//! Reads the node tree whose chunk header (tag 8) was just read into the
	//! scene manager's root.
	void readNodeTree();
	//! Reads one node chunk whose header (tag 9) was just read.
	void readNode(scene::ISceneNode* parent, u32 depth);

	u32 getCreatedNodeCount() const { return CreatedNodes; }
	u32 getSkippedNodeCount() const { return SkippedNodes; }

private:
	//! Creates the node of `header.Type` under `parent` and reads its data
	//! record. Null for unknown types. The parent holds the node.
	scene::ISceneNode* createNode(const SKelvNodeHeader& header, scene::ISceneNode* parent);
	void readCamera(scene::ISceneNode* camera);

	CKelvDeserializer& In;
	scene::ISceneManager* Manager;
	IKelvBehaviorReader* Behaviors;
	u32 CreatedNodes = 0;
	u32 SkippedNodes = 0;
};
} // namespace orv::kelv
