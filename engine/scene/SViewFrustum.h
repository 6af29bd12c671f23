// The view frustum of a camera: its position, six outward-facing planes, the
// box around it and the camera's matrices.
#pragma once

#include "engine/core/aabbox3d.h"
#include "engine/core/matrix4.h"
#include "engine/core/plane3d.h"

namespace orv::scene
{
struct SViewFrustum
{
	enum VFPLANES
	{
		VF_FAR_PLANE = 0,
		VF_NEAR_PLANE,
		VF_LEFT_PLANE,
		VF_RIGHT_PLANE,
		VF_BOTTOM_PLANE,
		VF_TOP_PLANE,
		VF_PLANE_COUNT
	};

	//! Matrix slots; 1 and 5 are not used by cameras.
	enum E_TRANSFORMATION_STATE_FRUSTUM
	{
		ETS_VIEW = 0,
		ETS_WORLD = 1,
		ETS_PROJECTION = 2,
		ETS_VIEW_PROJECTION = 3,
		ETS_VIEW_INVERSE = 4,
		ETS_RESERVED = 5,
		ETS_COUNT_FRUSTUM
	};

	SViewFrustum() = default;
	//! The frustum of a view-projection matrix.
	explicit SViewFrustum(const core::matrix4& viewProjection) { setFrom(viewProjection); }

	//! Rebuilds the planes from a view-projection matrix (depth 0 to 1) and
	//! then the box around the camera position and the far corners.
	void setFrom(const core::matrix4& m)
	{
		setPlane(VF_FAR_PLANE, m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
		setPlane(VF_NEAR_PLANE, m[2], m[6], m[10], m[14]);
		setPlane(VF_LEFT_PLANE, m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
		setPlane(VF_RIGHT_PLANE, m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
		setPlane(VF_BOTTOM_PLANE, m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
		setPlane(VF_TOP_PLANE, m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);
		recalculateBoundingBox();
	}

	//! Transforms the planes and the camera position by mat.
	void transform(const core::matrix4& mat)
	{
		for (u32 i = 0; i < VF_PLANE_COUNT; ++i)
			mat.transformPlane(Planes[i]);
		mat.transformVect(CameraPosition);
		recalculateBoundingBox();
	}

	//! Where the far plane meets two other planes; (0,0,0) when they do not
	//! meet in one point.
	core::vector3df farCorner(VFPLANES a, VFPLANES b) const
	{
		core::vector3df p(0.0f, 0.0f, 0.0f);
		if (!Planes[VF_FAR_PLANE].getIntersectionWithPlanes(Planes[a], Planes[b], p))
			p.set(0.0f, 0.0f, 0.0f);
		return p;
	}
	core::vector3df getFarLeftUp() const { return farCorner(VF_TOP_PLANE, VF_LEFT_PLANE); }
	core::vector3df getFarRightUp() const { return farCorner(VF_TOP_PLANE, VF_RIGHT_PLANE); }
	core::vector3df getFarLeftDown() const { return farCorner(VF_BOTTOM_PLANE, VF_LEFT_PLANE); }
	core::vector3df getFarRightDown() const { return farCorner(VF_BOTTOM_PLANE, VF_RIGHT_PLANE); }

	const core::aabbox3df& getBoundingBox() const { return BoundingBox; }

	//! The box around the camera position and the four far corners.
	void recalculateBoundingBox()
	{
		BoundingBox.reset(CameraPosition);
		BoundingBox.addInternalPoint(getFarLeftUp());
		BoundingBox.addInternalPoint(getFarRightUp());
		BoundingBox.addInternalPoint(getFarLeftDown());
		BoundingBox.addInternalPoint(getFarRightDown());
	}

	core::matrix4& getTransform(E_TRANSFORMATION_STATE_FRUSTUM state) { return Matrices[state]; }
	const core::matrix4& getTransform(E_TRANSFORMATION_STATE_FRUSTUM state) const { return Matrices[state]; }

	core::vector3df CameraPosition = core::vector3df(0.0f, 0.0f, 0.0f);
	core::plane3df Planes[VF_PLANE_COUNT];
	core::aabbox3df BoundingBox;
	core::matrix4 Matrices[ETS_COUNT_FRUSTUM];

private:
	//! Stores (a, b, c, d) scaled by -1 / |(a, b, c)| so that the normal
	//! points out of the frustum. A degenerate plane (zero normal, e.g. from a
	//! camera whose near and far values are equal) is kept unscaled instead
	//! of being filled with infinities.
	void setPlane(VFPLANES i, f32 a, f32 b, f32 c, f32 d)
	{
		const f64 length = std::sqrt((f64)a * a + (f64)b * b + (f64)c * c);
		const f32 scale = length > 0.0 ? (f32)(-1.0 / length) : -1.0f;
		Planes[i].Normal.set(a * scale, b * scale, c * scale);
		Planes[i].D = d * scale;
	}
};
} // namespace orv::scene
