// What the page uses of the engine module that emscripten writes at build
// time (site/engine/vorel_engine.js): a factory of module instances.
export interface VorelEngineModule {
  HEAP32: Int32Array;
  HEAPU8: Uint8Array;
  _malloc(bytes: number): number;
  _free(address: number): void;
  _tav1(status: number, a: number, b: number, c: number): number;
  _tav2(status: number, a: number, b: number, c: number): number;
  _tav3(status: number, a: number, b: number, c: number): number;
  _tav4(status: number, a: number, b: number, c: number): number;
  _tav5(values: number, count: number, mode: number, name: number): number;
  _tav6(bitmap: number, a: number, b: number, c: number): number;
}
export default function createVorelEngine(options?: { wasmBinary?: ArrayBuffer | Uint8Array }): Promise<VorelEngineModule>;
