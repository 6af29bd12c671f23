// The material record: how a mesh buffer is drawn. The material type is an
// index into the driver's material renderer registry; values 0 to 23 are the
// built-in types below, later values are renderers added at run time.
#pragma once

#include "engine/core/SColor.h"
#include "engine/video/SMaterialLayer.h"

namespace orv::video
{
//! Number of texture layers of a material.
const u32 MATERIAL_MAX_TEXTURES = 4;

enum E_MATERIAL_TYPE : s32
{
	EMT_SOLID = 0,
	EMT_SOLID_2_LAYER,
	EMT_LIGHTMAP,
	EMT_LIGHTMAP_ADD,
	EMT_LIGHTMAP_M2,
	EMT_LIGHTMAP_M4,
	EMT_LIGHTMAP_LIGHTING,
	EMT_LIGHTMAP_LIGHTING_M2,
	EMT_LIGHTMAP_LIGHTING_M4,
	EMT_DETAIL_MAP,
	EMT_SPHERE_MAP,
	EMT_REFLECTION_2_LAYER,
	EMT_TRANSPARENT_ADD_COLOR,
	EMT_TRANSPARENT_ALPHA_CHANNEL,
	EMT_TRANSPARENT_ALPHA_CHANNEL_REF,
	EMT_TRANSPARENT_VERTEX_ALPHA,
	EMT_TRANSPARENT_REFLECTION_2_LAYER,
	EMT_NORMAL_MAP_SOLID,
	EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR,
	EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA,
	EMT_PARALLAX_MAP_SOLID,
	EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR,
	EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA,
	EMT_ONETEXTURE_BLEND,
	//! Number of built-in types; the first value of run-time renderers.
	EMT_BUILT_IN_COUNT
};

//! Names of the built-in material types, as stored in attribute sets and
//! given to the built-in renderers; null-terminated.
const c8* const sBuiltInMaterialTypeNames[] = {"solid", "solid_2layer", "lightmap", "lightmap_add", "lightmap_m2",
	"lightmap_m4", "lightmap_light", "lightmap_light_m2", "lightmap_light_m4", "detail_map", "sphere_map",
	"reflection_2layer", "trans_add", "trans_alphach", "trans_alphach_ref", "trans_vertex_alpha",
	"trans_reflection_2layer", "normalmap_solid", "normalmap_trans_add", "normalmap_trans_vertexalpha",
	"parallaxmap_solid", "parallaxmap_trans_add", "parallaxmap_trans_vertexalpha", "onetexture_blend", nullptr};

//! Flags a node can set on all of its materials at once (setFlag).
enum E_MATERIAL_FLAG : s32
{
	EMF_WIREFRAME = 0,
	EMF_POINTCLOUD = 1,
	EMF_GOURAUD_SHADING = 2,
	EMF_LIGHTING = 3,
	EMF_ZBUFFER = 4,
	EMF_ZWRITE_ENABLE = 5,
	EMF_BACK_FACE_CULLING = 6,
	EMF_FRONT_FACE_CULLING = 7,
	EMF_BILINEAR_FILTER = 8,
	EMF_TRILINEAR_FILTER = 9,
	EMF_ANISOTROPIC_FILTER = 10,
	EMF_FOG_ENABLE = 11,
	EMF_NORMALIZE_NORMALS = 12,
	EMF_TEXTURE_WRAP = 13,
	EMF_MATERIAL_FLAG_COUNT
};

//! Depth test of a material (ZBuffer).
enum E_COMPARISON_FUNC : u8
{
	ECFN_NEVER = 0,
	ECFN_LESSEQUAL = 1,
	ECFN_EQUAL = 2
};

class SMaterial
{
public:
	SMaterial() = default;

	//! The texture of a layer; null for a layer index of 4 or more.
	ITexture* getTexture(u32 layer) const
	{
		return layer < MATERIAL_MAX_TEXTURES ? TextureLayer[layer].getTexture() : nullptr;
	}
	//! Sets a layer's texture (taking a reference); ignored for layer 4 or more.
	void setTexture(u32 layer, ITexture* texture)
	{
		if (layer < MATERIAL_MAX_TEXTURES)
			TextureLayer[layer].setTexture(texture);
	}

	//! A layer's texture matrix, created as identity on first use; the matrix
	//! of layer 0 for an index of 4 or more.
	core::matrix4& getTextureMatrix(u32 layer)
	{
		return TextureLayer[layer < MATERIAL_MAX_TEXTURES ? layer : 0].getTextureMatrix();
	}
	void setTextureMatrix(u32 layer, const core::matrix4& matrix)
	{
		if (layer < MATERIAL_MAX_TEXTURES)
			TextureLayer[layer].setTextureMatrix(matrix);
	}

	//! Sets one flag; the filter and wrap flags apply to all four layers.
	void setFlag(E_MATERIAL_FLAG flag, bool value)
	{
		switch (flag)
		{
		case EMF_WIREFRAME:
			Wireframe = value;
			break;
		case EMF_POINTCLOUD:
			PointCloud = value;
			break;
		case EMF_GOURAUD_SHADING:
			GouraudShading = value;
			break;
		case EMF_LIGHTING:
			Lighting = value;
			break;
		case EMF_ZBUFFER:
			ZBuffer = value ? ECFN_LESSEQUAL : ECFN_NEVER;
			break;
		case EMF_ZWRITE_ENABLE:
			ZWriteEnable = value;
			break;
		case EMF_BACK_FACE_CULLING:
			BackfaceCulling = value;
			break;
		case EMF_FRONT_FACE_CULLING:
			FrontfaceCulling = value;
			break;
		case EMF_BILINEAR_FILTER:
			for (SMaterialLayer& layer : TextureLayer)
				layer.BilinearFilter = value;
			break;
		case EMF_TRILINEAR_FILTER:
			for (SMaterialLayer& layer : TextureLayer)
				layer.TrilinearFilter = value;
			break;
		case EMF_ANISOTROPIC_FILTER:
			for (SMaterialLayer& layer : TextureLayer)
				layer.AnisotropicFilter = value;
			break;
		case EMF_FOG_ENABLE:
			FogEnable = value;
			break;
		case EMF_NORMALIZE_NORMALS:
			NormalizeNormals = value;
			break;
		case EMF_TEXTURE_WRAP:
			for (SMaterialLayer& layer : TextureLayer)
				layer.TextureWrap = value ? ETC_CLAMP : ETC_REPEAT;
			break;
		case EMF_MATERIAL_FLAG_COUNT:
			break;
		}
	}

	//! Reads one flag; the filter and wrap flags answer for layer 0.
	bool getFlag(E_MATERIAL_FLAG flag) const
	{
		switch (flag)
		{
		case EMF_WIREFRAME:
			return Wireframe;
		case EMF_POINTCLOUD:
			return PointCloud;
		case EMF_GOURAUD_SHADING:
			return GouraudShading;
		case EMF_LIGHTING:
			return Lighting;
		case EMF_ZBUFFER:
			return ZBuffer != ECFN_NEVER;
		case EMF_ZWRITE_ENABLE:
			return ZWriteEnable;
		case EMF_BACK_FACE_CULLING:
			return BackfaceCulling;
		case EMF_FRONT_FACE_CULLING:
			return FrontfaceCulling;
		case EMF_BILINEAR_FILTER:
			return TextureLayer[0].BilinearFilter;
		case EMF_TRILINEAR_FILTER:
			return TextureLayer[0].TrilinearFilter;
		case EMF_ANISOTROPIC_FILTER:
			return TextureLayer[0].AnisotropicFilter;
		case EMF_FOG_ENABLE:
			return FogEnable;
		case EMF_NORMALIZE_NORMALS:
			return NormalizeNormals;
		case EMF_TEXTURE_WRAP:
			return TextureLayer[0].TextureWrap != ETC_REPEAT;
		case EMF_MATERIAL_FLAG_COUNT:
			break;
		}
		return false;
	}

	bool operator==(const SMaterial& b) const
	{
		if (MaterialType != b.MaterialType || AmbientColor != b.AmbientColor || DiffuseColor != b.DiffuseColor ||
			EmissiveColor != b.EmissiveColor || SpecularColor != b.SpecularColor || Shininess != b.Shininess ||
			MaterialTypeParam != b.MaterialTypeParam || MaterialTypeParam2 != b.MaterialTypeParam2 ||
			Thickness != b.Thickness || Wireframe != b.Wireframe || PointCloud != b.PointCloud ||
			GouraudShading != b.GouraudShading || Lighting != b.Lighting || ZWriteEnable != b.ZWriteEnable ||
			BackfaceCulling != b.BackfaceCulling || FrontfaceCulling != b.FrontfaceCulling ||
			FogEnable != b.FogEnable || NormalizeNormals != b.NormalizeNormals || ZBuffer != b.ZBuffer)
			return false;
		for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
			if (TextureLayer[i] != b.TextureLayer[i])
				return false;
		return true;
	}
	bool operator!=(const SMaterial& b) const { return !(*this == b); }

	//! A value of E_MATERIAL_TYPE or a run-time renderer's index.
	s32 MaterialType = EMT_SOLID;
	SColor AmbientColor = SColor(0xFFFFFFFF);
	SColor DiffuseColor = SColor(0xFFFFFFFF);
	SColor EmissiveColor = SColor(0x00000000);
	SColor SpecularColor = SColor(0xFFFFFFFF);
	//! Specular exponent; 0 disables specular highlights.
	f32 Shininess = 0.0f;
	//! Parameters whose meaning depends on the material type.
	f32 MaterialTypeParam = 0.0f;
	f32 MaterialTypeParam2 = 0.0f;
	//! Line and point size.
	f32 Thickness = 1.0f;
	SMaterialLayer TextureLayer[MATERIAL_MAX_TEXTURES];
	bool Wireframe = false;
	bool PointCloud = false;
	//! Smooth shading; false is flat.
	bool GouraudShading = true;
	bool Lighting = true;
	bool ZWriteEnable = true;
	bool BackfaceCulling = true;
	bool FrontfaceCulling = false;
	bool FogEnable = false;
	//! Renormalise normals after scaling.
	bool NormalizeNormals = false;
	//! A value of E_COMPARISON_FUNC.
	u8 ZBuffer = ECFN_LESSEQUAL;
};

//! A material with all defaults, for code that needs a reference to one.
inline const SMaterial& identityMaterial()
{
	static const SMaterial material;
	return material;
}
} // namespace orv::video
