// Shader materials: a driver turns vertex and pixel programs into a new
// material type. Each operation returns the new material type value, or -1
// when the material could not be made.
#pragma once

#include "engine/io/IReadFile.h"
#include "engine/video/SMaterial.h"

namespace orv::video
{
class IShaderConstantSetCallBack;

enum E_VERTEX_SHADER_TYPE : s32
{
	EVST_VS_1_1 = 0,
	EVST_VS_2_0,
	EVST_VS_2_a,
	EVST_VS_3_0
};

enum E_PIXEL_SHADER_TYPE : s32
{
	EPST_PS_1_1 = 0,
	EPST_PS_1_2,
	EPST_PS_1_3,
	EPST_PS_1_4,
	EPST_PS_2_0,
	EPST_PS_2_a,
	EPST_PS_2_b,
	EPST_PS_3_0
};

class IGPUProgrammingServices
{
public:
	virtual ~IGPUProgrammingServices() = default;

	//! High-level programs from texts; either program may be null.
	virtual s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram,
		const c8* vertexShaderEntryPointName = "main", E_VERTEX_SHADER_TYPE vsCompileTarget = EVST_VS_1_1,
		const c8* pixelShaderProgram = nullptr, const c8* pixelShaderEntryPointName = "main",
		E_PIXEL_SHADER_TYPE psCompileTarget = EPST_PS_1_1, IShaderConstantSetCallBack* callback = nullptr,
		E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;

	//! High-level programs from files named; a null or empty name means none.
	virtual s32 addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
		const c8* vertexShaderEntryPointName = "main", E_VERTEX_SHADER_TYPE vsCompileTarget = EVST_VS_1_1,
		const c8* pixelShaderProgramFileName = nullptr, const c8* pixelShaderEntryPointName = "main",
		E_PIXEL_SHADER_TYPE psCompileTarget = EPST_PS_1_1, IShaderConstantSetCallBack* callback = nullptr,
		E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;

	//! High-level programs from open files; either may be null.
	virtual s32 addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
		const c8* vertexShaderEntryPointName = "main", E_VERTEX_SHADER_TYPE vsCompileTarget = EVST_VS_1_1,
		io::IReadFile* pixelShaderProgram = nullptr, const c8* pixelShaderEntryPointName = "main",
		E_PIXEL_SHADER_TYPE psCompileTarget = EPST_PS_1_1, IShaderConstantSetCallBack* callback = nullptr,
		E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;

	//! Assembly programs from texts; either may be null.
	virtual s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) = 0;

	//! Assembly programs from files named; a null or empty name means none.
	virtual s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
		const c8* pixelShaderProgramFileName, IShaderConstantSetCallBack* callback = nullptr,
		E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) = 0;

	//! Assembly programs from open files; either may be null.
	virtual s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) = 0;
};
} // namespace orv::video
