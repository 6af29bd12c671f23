/*
 * Sets up the fixed-function texture combiners, blending and alpha test for each built-in material
 * type on the OpenGL driver. Every OnSetMaterial first binds the material's layers through
 * bindLayers, then lets the services apply the basic render states, and only after that changes
 * combiner or blend state, in most types only when typeChanged reports a new type, so a run of
 * materials of one type skips repeated calls. The OnUnsetMaterial methods disable the blending,
 * alpha test or sphere mapping their OnSetMaterial turned on and put back part of the combiner
 * state. Work on texture unit 1 happens only when Driver->MultiTextureExtension is true, and those
 * paths end with unit 0 selected again.
 */
#include "engine/video/COpenGLMaterialRenderer.h"

#include "engine/video/COpenGLDriver.h"

namespace orv::video
{
namespace
{
// Sets the mode of the currently selected unit only; switching to GL_MODULATE leaves any earlier
// GL_COMBINE settings stored on that unit, but they have no effect until combine mode is set
// again.
void envMode(GLint mode)
{
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

//! Combiner RGB = op(source0, source1), both operands taken as colour.
void combineRGB(GLint op, GLint source0, GLint source1)
{
	// Applies to the currently selected unit, which is why callers select unit 1 before and unit 0
	// after. With GL_MODULATE each channel is source0 × source1; with GL_ADD_SIGNED it is source0
	// + source1 − 0.5, so 0.8 and 0.3 give 0.6.
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, source0);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, source1);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
}

//! Combiner alpha = source0 alpha.
void replaceAlpha(GLint source0)
{
	// Sets only the alpha half and leaves the mode alone, so it takes effect only on a unit
	// already in GL_COMBINE mode, as combineRGB or an explicit mode call provides.
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, source0);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
}

//! Combiner alpha = source0 alpha × source1 alpha.
void modulateAlpha(GLint source0, GLint source1)
{
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, source0);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, source1);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

// Acts on the currently selected unit; turning it off only disables generation and leaves the
// sphere-map mode set for S and T.
void sphereMapGeneration(bool on)
{
	if (on)
	{
		glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
		glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
		glEnable(GL_TEXTURE_GEN_S);
		glEnable(GL_TEXTURE_GEN_T);
	}
	else
	{
		glDisable(GL_TEXTURE_GEN_S);
		glDisable(GL_TEXTURE_GEN_T);
	}
}

// Maps the engine's factor to the OpenGL one; any value outside the listed cases, such as an
// arbitrary byte from a packed parameter, falls back to GL_ZERO.
GLenum blendFactor(u32 factor)
{
	switch (factor)
	{
	case EBF_ZERO:
		return GL_ZERO;
	case EBF_ONE:
		return GL_ONE;
	case EBF_DST_COLOR:
		return GL_DST_COLOR;
	case EBF_ONE_MINUS_DST_COLOR:
		return GL_ONE_MINUS_DST_COLOR;
	case EBF_SRC_COLOR:
		return GL_SRC_COLOR;
	case EBF_ONE_MINUS_SRC_COLOR:
		return GL_ONE_MINUS_SRC_COLOR;
	case EBF_SRC_ALPHA:
		return GL_SRC_ALPHA;
	case EBF_ONE_MINUS_SRC_ALPHA:
		return GL_ONE_MINUS_SRC_ALPHA;
	case EBF_DST_ALPHA:
		return GL_DST_ALPHA;
	case EBF_ONE_MINUS_DST_ALPHA:
		return GL_ONE_MINUS_DST_ALPHA;
	case EBF_SRC_ALPHA_SATURATE:
		return GL_SRC_ALPHA_SATURATE;
	default:
		return GL_ZERO;
	}
}

// Depends on the EBF values from EBF_SRC_ALPHA to EBF_SRC_ALPHA_SATURATE being numbered as one
// block; every value between the two ends counts as an alpha factor, so reordering that enum
// changes this answer.
bool isAlphaBlendFactor(u32 factor)
{
	return factor >= EBF_SRC_ALPHA && factor <= EBF_SRC_ALPHA_SATURATE;
}
} // namespace

// disableTextures(units) runs first, then texture i of the material goes to unit i for each i
// below units. The unsigned loop tests before it decrements, so for units = 2 it visits i = 1 and
// then i = 0 and stops without wrapping; for units = 0 it does nothing.
void COpenGLMaterialRenderer::bindLayers(const SMaterial& material, u32 units)
{
	Driver->disableTextures(units);
	for (u32 i = units; i-- > 0;)
		Driver->setActiveTexture(i, material.getTexture(i));
}

// Type 0.

void COpenGLMaterialRenderer_SOLID::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates))
		envMode(GL_MODULATE);
}

// Type 1.

void COpenGLMaterialRenderer_SOLID_2_LAYER::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 2);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	// The interpolation below needs a second unit, so without the extension only unit 0 gets a
	// texture environment here.
	if (typeChanged(material, lastMaterial, resetAllRenderstates) && Driver->MultiTextureExtension)
	{
		Driver->selectTextureUnit(1);
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
		// GL_INTERPOLATE gives source0 × source2 + source1 × (1 − source2), with source2 the
		// vertex alpha: at alpha 0.25 the result is 0.25 × the layer-0 result plus 0.75 × the
		// layer-1 texture, so alpha 1 shows only layer 0 and alpha 0 only layer 1.
		glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_PRIMARY_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
		replaceAlpha(GL_PRIMARY_COLOR);
		Driver->selectTextureUnit(0);
	}
}

void COpenGLMaterialRenderer_SOLID_2_LAYER::OnUnsetMaterial()
{
	if (!Driver->MultiTextureExtension)
		return;
	Driver->selectTextureUnit(1);
	// Operand 2 was switched to GL_SRC_ALPHA above; putting it back to GL_SRC_COLOR keeps a later
	// combine setup on unit 1 that uses source2 from inheriting it.
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
	envMode(GL_MODULATE);
	Driver->selectTextureUnit(0);
}

// Types 2 to 8.

void COpenGLMaterialRenderer_LIGHTMAP::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 2);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (!typeChanged(material, lastMaterial, resetAllRenderstates))
		return;

	// The plain light maps replace the vertex colour by the texture; the
	// lighting variants keep it (modulate) so dynamic light shows.
	envMode(material.MaterialType >= EMT_LIGHTMAP_LIGHTING ? GL_MODULATE : GL_REPLACE);

	if (Driver->MultiTextureExtension)
	{
		Driver->selectTextureUnit(1);
		// Only EMT_LIGHTMAP_ADD adds the light map signed; every other type here multiplies it
		// into the unit-0 result.
		combineRGB(material.MaterialType == EMT_LIGHTMAP_ADD ? GL_ADD_SIGNED : GL_MODULATE, GL_PREVIOUS, GL_TEXTURE);
		// Both alpha sources are the previous unit, so the result is that alpha multiplied by
		// itself: 0.5 becomes 0.25.
		modulateAlpha(GL_PREVIOUS, GL_PREVIOUS);
		GLfloat scale = 1.0f;
		// A light-map texel of 0.5 on a base texel of 0.8 gives 0.4, scaled by 2 to 0.8 for the M2
		// types and by 4 to 1.6, clamped to 1, for the M4 types; every other type keeps 1.
		if (material.MaterialType == EMT_LIGHTMAP_M2 || material.MaterialType == EMT_LIGHTMAP_LIGHTING_M2)
			scale = 2.0f;
		else if (material.MaterialType == EMT_LIGHTMAP_M4 || material.MaterialType == EMT_LIGHTMAP_LIGHTING_M4)
			scale = 4.0f;
		// OpenGL accepts only 1, 2 or 4 for GL_RGB_SCALE, which all three choices above meet.
		glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
		Driver->selectTextureUnit(0);
	}
}

void COpenGLMaterialRenderer_LIGHTMAP::OnUnsetMaterial()
{
	if (Driver->MultiTextureExtension)
	{
		Driver->selectTextureUnit(1);
		// The scale is stored per unit and outlives this material, so without this reset the next
		// material using unit 1 would still be brightened.
		glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
		envMode(GL_MODULATE);
		Driver->selectTextureUnit(0);
	}
	// Unit 0 may have been left in GL_REPLACE by the plain light-map types, so it goes back to
	// modulate here.
	envMode(GL_MODULATE);
}

// Type 9.

void COpenGLMaterialRenderer_DETAIL_MAP::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 2);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates))
	{
		envMode(GL_MODULATE);
		if (Driver->MultiTextureExtension)
		{
			Driver->selectTextureUnit(1);
			// With GL_ADD_SIGNED a detail texel of 0.5 leaves the base colour as it is, 0.7
			// brightens it by 0.2 and 0.3 darkens it by 0.2.
			combineRGB(GL_ADD_SIGNED, GL_PREVIOUS, GL_TEXTURE);
			modulateAlpha(GL_PREVIOUS, GL_TEXTURE);
			Driver->selectTextureUnit(0);
		}
	}
}

void COpenGLMaterialRenderer_DETAIL_MAP::OnUnsetMaterial()
{
	if (!Driver->MultiTextureExtension)
		return;
	Driver->selectTextureUnit(1);
	envMode(GL_MODULATE);
	Driver->selectTextureUnit(0);
}

// Type 10.

void COpenGLMaterialRenderer_SPHERE_MAP::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates))
	{
		envMode(GL_MODULATE);
		sphereMapGeneration(true);
	}
}

void COpenGLMaterialRenderer_SPHERE_MAP::OnUnsetMaterial()
{
	sphereMapGeneration(false);
}

// Type 11.

void COpenGLMaterialRenderer_REFLECTION_2_LAYER::OnSetMaterial(const SMaterial& material,
	const SMaterial& lastMaterial, bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 2);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates))
	{
		envMode(GL_MODULATE);
		if (Driver->MultiTextureExtension)
		{
			Driver->selectTextureUnit(1);
			// Without the extension no unit is selected here, so the sphere mapping below acts on
			// whichever unit is already current.
			combineRGB(GL_MODULATE, GL_PREVIOUS, GL_TEXTURE);
		}
		// The reflection is generated on the unit just set up.
		sphereMapGeneration(true);
		Driver->selectTextureUnit(0);
	}
}

void COpenGLMaterialRenderer_REFLECTION_2_LAYER::OnUnsetMaterial()
{
	if (Driver->MultiTextureExtension)
	{
		Driver->selectTextureUnit(1);
		envMode(GL_MODULATE);
	}
	sphereMapGeneration(false);
	Driver->selectTextureUnit(0);
}

// Type 12.

void COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR::OnSetMaterial(const SMaterial& material,
	const SMaterial& lastMaterial, bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates))
	{
		envMode(GL_MODULATE);
		// Result = source + destination × (1 − source): a source of 0.5 over a destination of 0.6
		// gives 0.5 + 0.3 = 0.8, and a black source leaves the destination as it was.
		glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
		glEnable(GL_BLEND);
	}
}

void COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR::OnUnsetMaterial()
{
	glDisable(GL_BLEND);
}

// Type 13.

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::OnSetMaterial(const SMaterial& material,
	const SMaterial& lastMaterial, bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	// MaterialTypeParam is the alpha-test reference, so a change in it alone also needs this block
	// to run again.
	if (typeChanged(material, lastMaterial, resetAllRenderstates) ||
		material.MaterialTypeParam != lastMaterial.MaterialTypeParam)
	{
		combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
		replaceAlpha(GL_TEXTURE);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glEnable(GL_BLEND);
		glEnable(GL_ALPHA_TEST);
		// With a parameter of 0.5 every fragment whose alpha is 0.5 or less is discarded, before
		// blending.
		glAlphaFunc(GL_GREATER, material.MaterialTypeParam);
	}
}

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::OnUnsetMaterial()
{
	glDisable(GL_ALPHA_TEST);
	glDisable(GL_BLEND);
}

// Type 14.

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::OnSetMaterial(const SMaterial& material,
	const SMaterial& lastMaterial, bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates))
	{
		// Replace mode takes colour and alpha straight from the texture and ignores the vertex
		// colour; the cut-off is fixed at 0.5 and no blending is enabled, so edges stay hard.
		envMode(GL_REPLACE);
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, 0.5f);
	}
}

void COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::OnUnsetMaterial()
{
	glDisable(GL_ALPHA_TEST);
}

// Type 15.

void COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::OnSetMaterial(const SMaterial& material,
	const SMaterial& lastMaterial, bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates))
	{
		// Colour is vertex colour × texture, while alpha comes from the vertex alone; the
		// texture's own alpha takes no part.
		combineRGB(GL_MODULATE, GL_PRIMARY_COLOR, GL_TEXTURE);
		replaceAlpha(GL_PRIMARY_COLOR);
		// The source colour counts in full and its alpha only weighs what
		// is behind: documents fade with black vertices (alpha 0 draws
		// nothing) and brighten with white ones (alpha 0 adds).
		glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		glEnable(GL_BLEND);
	}
}

void COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::OnUnsetMaterial()
{
	// Leaves unit 0 in combine mode, but colour and alpha both become texture × previous, which
	// gives the same results as the plain modulate mode the other renderers assume.
	combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
	modulateAlpha(GL_TEXTURE, GL_PREVIOUS);
	glDisable(GL_BLEND);
}

// Type 16.

void COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::OnSetMaterial(const SMaterial& material,
	const SMaterial& lastMaterial, bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 2);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates) ||
		material.MaterialTypeParam != lastMaterial.MaterialTypeParam)
	{
		// Unit 0 is set up as in type 13; unit 1 below multiplies in the reflection colour but
		// passes the previous alpha through, so the blend and alpha test depend on the layer-0
		// texture alpha only.
		combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
		replaceAlpha(GL_TEXTURE);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glEnable(GL_BLEND);
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, material.MaterialTypeParam);
		if (Driver->MultiTextureExtension)
		{
			Driver->selectTextureUnit(1);
			combineRGB(GL_MODULATE, GL_PREVIOUS, GL_TEXTURE);
			replaceAlpha(GL_PREVIOUS);
		}
		sphereMapGeneration(true);
		Driver->selectTextureUnit(0);
	}
}

void COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::OnUnsetMaterial()
{
	if (Driver->MultiTextureExtension)
	{
		Driver->selectTextureUnit(1);
		envMode(GL_MODULATE);
	}
	sphereMapGeneration(false);
	Driver->selectTextureUnit(0);
	glDisable(GL_BLEND);
	glDisable(GL_ALPHA_TEST);
}

// Type 23.

void COpenGLMaterialRenderer_ONETEXTURE_BLEND::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);

	// Every time: the packed parameter may differ between two materials of
	// this type.
	const f32 packed = material.MaterialTypeParam;
	const u32 value = packed > 0.0f ? static_cast<u32>(packed) : 0u;
	const u32 destination = value & 0xFF;
	const u32 source = (value >> 8) & 0xFF;
	u32 modulate = (value >> 16) & 0xFF;
	// GL_RGB_SCALE accepts only 1, 2 and 4, so any other byte, 0 included, is treated as 1.
	if (modulate != 2 && modulate != 4)
		modulate = 1;

	combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
	glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, static_cast<GLfloat>(modulate));
	glBlendFunc(blendFactor(source), blendFactor(destination));
	glEnable(GL_ALPHA_TEST);
	// Fragments with alpha exactly 0 are discarded, so they do not touch the depth buffer.
	glAlphaFunc(GL_GREATER, 0.0f);
	glEnable(GL_BLEND);
	// When either factor reads alpha, the alpha must come from the texture alone; the RGB second
	// source then becomes the vertex colour, making colour texture × vertex colour. Otherwise
	// alpha is texture alpha × previous alpha.
	if (isAlphaBlendFactor(source) || isAlphaBlendFactor(destination))
	{
		replaceAlpha(GL_TEXTURE);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
	}
	else
		modulateAlpha(GL_TEXTURE, GL_PREVIOUS);
}

void COpenGLMaterialRenderer_ONETEXTURE_BLEND::OnUnsetMaterial()
{
	envMode(GL_MODULATE);
	glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
	// Undoes the GL_PRIMARY_COLOR switch made above, so a later combine setup on this unit starts
	// with the previous result as source 1 again.
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
	glDisable(GL_BLEND);
	glDisable(GL_ALPHA_TEST);
}

// Type 24.

void COpenGLMaterialRenderer_TEXTURE_VERTEX_ALPHA::OnSetMaterial(const SMaterial& material,
	const SMaterial& lastMaterial, bool resetAllRenderstates, IMaterialRendererServices* services)
{
	bindLayers(material, 1);
	services->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	if (typeChanged(material, lastMaterial, resetAllRenderstates) ||
		material.MaterialTypeParam != lastMaterial.MaterialTypeParam)
	{
		combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
		// Alpha is texture alpha × vertex alpha, so 0.8 and 0.5 give 0.4, which is then tested
		// against MaterialTypeParam before blending.
		modulateAlpha(GL_TEXTURE, GL_PRIMARY_COLOR);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glEnable(GL_BLEND);
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, material.MaterialTypeParam);
	}
}

void COpenGLMaterialRenderer_TEXTURE_VERTEX_ALPHA::OnUnsetMaterial()
{
	glDisable(GL_ALPHA_TEST);
	glDisable(GL_BLEND);
}
} // namespace orv::video
