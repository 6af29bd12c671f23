// One texture layer of a material: the texture (one reference held), how its
// coordinates wrap, its filters and an optional texture matrix.
#pragma once

#include "engine/core/matrix4.h"
#include "engine/video/ITexture.h"

namespace orv::video
{
//! Texture coordinate clamp modes.
enum E_TEXTURE_CLAMP : s32
{
	ETC_REPEAT = 0,
	ETC_CLAMP = 1,
	ETC_CLAMP_TO_EDGE = 2,
	ETC_CLAMP_TO_BORDER = 3,
	ETC_MIRROR = 4
};

//! Names of the clamp modes, as stored in attribute sets; null-terminated.
const c8* const aTextureClampNames[] = {"texture_clamp_repeat", "texture_clamp_clamp",
	"texture_clamp_clamp_to_edge", "texture_clamp_clamp_to_border", "texture_clamp_mirror", nullptr};

class SMaterialLayer
{
public:
	SMaterialLayer() = default;
	SMaterialLayer(const SMaterialLayer& other) { *this = other; }
	~SMaterialLayer()
	{
		if (Texture)
			Texture->drop();
		delete TextureMatrix;
	}

	//! Copies everything, the texture matrix included: a copy never shares
	//! its matrix with the original.
	SMaterialLayer& operator=(const SMaterialLayer& other)
	{
		if (this == &other)
			return *this;
		setTexture(other.Texture);
		TextureWrap = other.TextureWrap;
		BilinearFilter = other.BilinearFilter;
		TrilinearFilter = other.TrilinearFilter;
		AnisotropicFilter = other.AnisotropicFilter;
		if (other.TextureMatrix)
		{
			if (TextureMatrix)
				*TextureMatrix = *other.TextureMatrix;
			else
				TextureMatrix = new core::matrix4(*other.TextureMatrix);
		}
		else
		{
			delete TextureMatrix;
			TextureMatrix = nullptr;
		}
		return *this;
	}

	ITexture* getTexture() const { return Texture; }
	//! Takes a reference on the new texture and releases the old one.
	void setTexture(ITexture* texture)
	{
		if (texture == Texture)
			return;
		if (texture)
			texture->grab();
		if (Texture)
			Texture->drop();
		Texture = texture;
	}

	//! The texture matrix, created as identity on first use.
	core::matrix4& getTextureMatrix()
	{
		if (!TextureMatrix)
			TextureMatrix = new core::matrix4(core::matrix4::EM4CONST_IDENTITY);
		return *TextureMatrix;
	}
	//! The texture matrix; identity when none was set.
	const core::matrix4& getTextureMatrix() const
	{
		static const core::matrix4 identity(core::matrix4::EM4CONST_IDENTITY);
		return TextureMatrix ? *TextureMatrix : identity;
	}
	void setTextureMatrix(const core::matrix4& matrix) { getTextureMatrix() = matrix; }
	bool hasTextureMatrix() const { return TextureMatrix != nullptr; }

	bool operator==(const SMaterialLayer& b) const
	{
		if (Texture != b.Texture || TextureWrap != b.TextureWrap || BilinearFilter != b.BilinearFilter ||
			TrilinearFilter != b.TrilinearFilter || AnisotropicFilter != b.AnisotropicFilter)
			return false;
		if (TextureMatrix == b.TextureMatrix)
			return true;
		return getTextureMatrix() == b.getTextureMatrix();
	}
	bool operator!=(const SMaterialLayer& b) const { return !(*this == b); }

	//! A value of E_TEXTURE_CLAMP.
	s32 TextureWrap = ETC_REPEAT;
	bool BilinearFilter = true;
	bool TrilinearFilter = false;
	bool AnisotropicFilter = false;

private:
	ITexture* Texture = nullptr;
	//! Null means identity.
	core::matrix4* TextureMatrix = nullptr;
};
} // namespace orv::video
