/*
 * Sets up and feeds the normal-map material. Per vertex, the vertex program turns two light
 * positions into tangent-space directions and distance-faded colours. Per pixel, the fragment
 * program lights the colour texture by the normal map. The constructor loads both programs and
 * registers the renderer. OnRender then fills the program locals through
 * setLightingProgramConstants, which the parallax renderer also calls with four slots.
 */
#include "engine/video/COpenGLNormalMapRenderer.h"

#include "engine/video/COpenGLDriver.h"

namespace orv::video
{
namespace
{
// Light vectors go to the fragment program in tangent space, packed into 0..1
// and normalised again there
// (texture coordinates 1 and 2); the light colours, faded to 0 at the light's
// radius, as the primary and secondary colour. The vertex alpha rides along
// in the primary colour.
const c8* const NormalMapVertexProgram = R"(!!ARBvp1.0
PARAM MVP[4] = { program.local[8..11] };
PARAM Light0Pos = program.local[12];
PARAM Light0Col = program.local[13];
PARAM Light1Pos = program.local[14];
PARAM Light1Col = program.local[15];
PARAM Half = { 0.5, 0.5, 0.5, 0.5 };
PARAM One = { 1, 1, 1, 1 };
PARAM Zero = { 0, 0, 0, 0 };
ATTRIB InPos = vertex.position;
ATTRIB InColor = vertex.color;
ATTRIB InNormal = vertex.normal;
ATTRIB InTexCoord = vertex.texcoord[0];
ATTRIB InTangent = vertex.texcoord[1];
ATTRIB InBinormal = vertex.texcoord[2];
TEMP L, T, D;
DP4 result.position.x, MVP[0], InPos;
DP4 result.position.y, MVP[1], InPos;
DP4 result.position.z, MVP[2], InPos;
DP4 result.position.w, MVP[3], InPos;
MOV result.texcoord[0], InTexCoord;
SUB L, Light0Pos, InPos;
DP3 D.x, L, L;
DP3 T.x, InTangent, L;
DP3 T.y, InBinormal, L;
DP3 T.z, InNormal, L;
DP3 T.w, T, T;
RSQ T.w, T.w;
MUL T.xyz, T, T.w;
MAD result.texcoord[1], T, Half, Half;
MUL D.x, D.x, Light0Col.w;
SUB D.x, One.x, D.x;
MAX D.x, D.x, Zero.x;
MUL result.color.primary.xyz, Light0Col, D.x;
MOV result.color.primary.w, InColor.w;
SUB L, Light1Pos, InPos;
DP3 D.x, L, L;
DP3 T.x, InTangent, L;
DP3 T.y, InBinormal, L;
DP3 T.z, InNormal, L;
DP3 T.w, T, T;
RSQ T.w, T.w;
MUL T.xyz, T, T.w;
MAD result.texcoord[2], T, Half, Half;
MUL D.x, D.x, Light1Col.w;
SUB D.x, One.x, D.x;
MAX D.x, D.x, Zero.x;
MUL result.color.secondary.xyz, Light1Col, D.x;
MOV result.color.secondary.w, One.x;
END
)";

// Unpacks the normal and both light vectors from 0..1 to −1..1 (x·2 − 1, so 0.5 becomes 0) and
// normalises the lights again. Each N·L is clamped at 0 and weights its faded colour; the colour
// texture times the sum of both is the result, and the vertex alpha passes through as alpha.
const c8* const NormalMapPixelProgram = R"(!!ARBfp1.0
PARAM Two = { 2, 2, 2, 2 };
PARAM MinusOne = { -1, -1, -1, -1 };
TEMP Color, N, L0, L1, Light, Len;
TEX Color, fragment.texcoord[0], texture[0], 2D;
TEX N, fragment.texcoord[0], texture[1], 2D;
MAD N, N, Two, MinusOne;
MAD L0, fragment.texcoord[1], Two, MinusOne;
MAD L1, fragment.texcoord[2], Two, MinusOne;
DP3 Len.x, L0, L0;
RSQ Len.x, Len.x;
MUL L0.xyz, L0, Len.x;
DP3 Len.x, L1, L1;
RSQ Len.x, Len.x;
MUL L1.xyz, L1, Len.x;
DP3_SAT L0.x, N, L0;
DP3_SAT L1.x, N, L1;
MUL Light, fragment.color.primary, L0.x;
MAD Light, fragment.color.secondary, L1.x, Light;
MUL result.color.xyz, Color, Light;
MOV result.color.w, fragment.color.primary.w;
END
)";
} // namespace

void setLightingProgramConstants(COpenGLDriver* driver, IMaterialRendererServices* services, u32 lightSlots)
{
	const core::matrix4& world = driver->getTransform(ETS_WORLD);
	// The programs dot each constant register with the position (DP4), so the matrices are loaded
	// transposed, one row per register.
	const core::matrix4 worldT = world.getTransposed();
	services->setVertexShaderConstant(worldT.pointer(), 0, 4);

	// Built as projection × view × world, the product that takes object-space positions to clip
	// space in the vertex program.
	core::matrix4 mvp = driver->getTransform(ETS_PROJECTION);
	mvp *= driver->getTransform(ETS_VIEW);
	mvp *= world;
	const core::matrix4 mvpT = mvp.getTransposed();
	services->setVertexShaderConstant(mvpT.pointer(), 8, 4);

	core::matrix4 invWorld;
	// Lights are moved into object space because the programs subtract them from the object-space
	// vertex position. A world matrix that cannot be inverted leaves them untransformed.
	if (!world.getInverse(invWorld))
		invWorld.makeIdentity();

	const u32 lightCount = driver->getDynamicLightCount();
	// Every slot up to lightSlots is written, also those beyond the driver's dynamic lights, so no
	// slot keeps the values it had before.
	for (u32 i = 0; i < lightSlots; ++i)
	{
		f32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		f32 color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		if (i < lightCount)
		{
			const SLight* light = driver->getDynamicLight(i);
			core::vector3df p = light->Position;
			invWorld.transformVect(p);
			position[0] = p.X;
			position[1] = p.Y;
			position[2] = p.Z;
			color[0] = light->DiffuseColor.r;
			color[1] = light->DiffuseColor.g;
			color[2] = light->DiffuseColor.b;
			// The program fades by 1 − d²·w, clamped at 0. Radius 10 gives w = 0.01, so a vertex 5
			// away gets 1 − 25·0.01 = 0.75, and one 10 or more away gets 0. A radius of 0 or below
			// counts as 1.
			const f32 radius = light->Radius > 0.0f ? light->Radius : 1.0f;
			color[3] = 1.0f / (radius * radius);
		}
		// Slot i takes two consecutive registers: slot 0 uses 12 and 13, slot 1 uses 14 and 15,
		// matching Light0Pos to Light1Col.
		services->setVertexShaderConstant(position, static_cast<s32>(12 + 2 * i), 1);
		services->setVertexShaderConstant(color, static_cast<s32>(13 + 2 * i), 1);
	}
}

COpenGLNormalMapRenderer::COpenGLNormalMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
	IMaterialRenderer* baseMaterial, COpenGLNormalMapRenderer* shared)
	: COpenGLShaderMaterialRenderer(driver, nullptr, baseMaterial)
{
	initLightingPrograms(shared, NormalMapVertexProgram, NormalMapPixelProgram);
	outMaterialTypeNr = registerRenderer();
}


bool COpenGLNormalMapRenderer::OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType)
{
	(void)vertexType;
	// Returns true whether or not the constants were loaded.
	if (VertexShader && PixelShader)
		setLightingProgramConstants(Driver, services, LIGHT_COUNT);
	return true;
}

s32 COpenGLNormalMapRenderer::getRenderCapability() const
{
	return getProgramRenderCapability();
}
} // namespace orv::video
