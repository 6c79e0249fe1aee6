// The messages of illustrator-sidecar as docs/protocol.schema.json describes
// them, and the client of sidecar-client.js.

/** Any JSON value: what a request's id may be. */
export type Json = null | boolean | number | string | Json[] | { [member: string]: Json };

/** The document's name, "|" and its full path: it names the document, not its text. */
export type Revision = string;
/** How a request names a text frame: its name, or its position counted from 1, as text. */
export type ObjectId = string;

export interface CapabilitiesResult {
  supports_focus: true;
  supports_quick_fix: true;
  supports_bulk_quick_fix: true;
  supports_text_flags: true;
}

export interface DocumentIdentityResult {
  id: string;
  path: string;
}

export interface Frame {
  objectId: ObjectId;
  frameName: string;
  layerName: string;
  /** The text as Illustrator holds it: take positions and `expected` from here. */
  rawText: string;
  /** The text with CR and U+0003 turned into LF: check this one. */
  text: string;
}

export interface CaptureDocumentFramesResult {
  revision: Revision;
  frames: Frame[];
}

export interface CaptureSelectedTextResult {
  document_id: string;
  revision: Revision;
  text: string;
  persistent: boolean;
  /** The story's first frame, not necessarily the one that holds the selection. */
  object_id: string;
  /** Counted from the start of the story. */
  start: number;
  /** `start` plus the code points of `text`. */
  end: number;
}

export interface SelectRangeResult {
  selected: true;
}

export interface ReplaceRangesResult {
  replaced: boolean;
  revision: Revision;
}

export interface SidecarInfoResult {
  name: "illustrator-sidecar";
  version: string;
  protocol: 2;
  methods: string[];
  /** not_attached: no Illustrator ran when the sidecar started; gone: it quit or crashed. */
  illustrator: "attached" | "not_attached" | "gone";
  illustrator_version: string | null;
}

export type EditResult =
  | { status: "replaced" }
  | { status: "stale"; found: string }
  | { status: "no_frame" }
  | { status: "ambiguous" }
  | { status: "refused"; reason: string };

export interface ApplyEditsResult {
  revision: Revision;
  /** How many edits were made. */
  replaced: number;
  /** One per item, in the order of `items`. */
  results: EditResult[];
}

export interface LocateSelectionResult {
  document_id: string;
  revision: Revision;
  /** The frame whose text holds the selection's start; "" when it is not among the document's frames. */
  objectId: ObjectId;
  /** In that frame's own text, in UTF-16 units, as JavaScript counts. */
  start: number;
  end: number;
  text: string;
  rawText: string;
  persistent: boolean;
  spans_frames: boolean;
}

/** An edit of apply_edits: positions in the frame's text as the capture gave it, in UTF-16 units. */
export interface Edit {
  objectId: ObjectId;
  start: number;
  end: number;
  replacement: string;
  /** The text the range must hold; the edit is made only where it does. */
  expected?: string;
}

/** An edit of replace_ranges. */
export interface RangeReplacement {
  objectId: ObjectId;
  start: number;
  end: number;
  replacement: string;
  expected?: string;
}

/** Each method's members besides id and method. */
export interface Requests {
  capabilities: {};
  document_identity: {};
  capture_selection: {};
  capture_selected_text: {};
  capture_document_frames: {};
  select_range: { objectId: ObjectId; start: number; end: number };
  read_range: {};
  replace_range: {};
  replace_ranges: { items?: RangeReplacement[] };
  sidecar_info: {};
  apply_edits: { items: Edit[]; revision?: Revision };
  locate_selection: {};
}

export type MethodName = keyof Requests;

export interface Results {
  capabilities: CapabilitiesResult;
  document_identity: DocumentIdentityResult;
  capture_selection: never;
  capture_selected_text: CaptureSelectedTextResult;
  capture_document_frames: CaptureDocumentFramesResult;
  select_range: SelectRangeResult;
  read_range: never;
  replace_range: never;
  replace_ranges: ReplaceRangesResult;
  sidecar_info: SidecarInfoResult;
  apply_edits: ApplyEditsResult;
  locate_selection: LocateSelectionResult;
}

/** An error the sidecar reports itself: its `details` are null. */
export interface ReportedError<Code extends string, Message extends string = string> {
  code: Code;
  message: Message;
  details: null;
}

/** An error of the protocol or an unexpected failure: no `details`. */
export interface PlainError<Code extends string, Message extends string = string> {
  code: Code;
  message: Message;
}

export type InternalError = PlainError<"internal_error">;
export type NoIllustrator = ReportedError<"no_illustrator", "Illustrator is not running">;
export type NoActiveDocument = ReportedError<"no_active_document", "No active document">;
export type IllustratorBusy = ReportedError<
  "illustrator_busy",
  "Illustrator is busy; try again when it is ready"
>;
export type HostErrors = NoIllustrator | NoActiveDocument | IllustratorBusy;
export type NoSelection = ReportedError<"no_selection">;

/** apply_edits's request has the wrong form: nothing was sent to Illustrator. */
export interface InvalidEditRequest {
  code: "invalid_request";
  message: string;
  details: { item: number | null; member: string | null };
}

export interface Errors {
  capabilities: InternalError;
  document_identity: HostErrors | InternalError;
  capture_selection: InternalError;
  capture_selected_text: HostErrors | NoSelection | InternalError;
  capture_document_frames: HostErrors | InternalError;
  select_range:
    | NoIllustrator
    | IllustratorBusy
    | ReportedError<"selection_failed", "Could not select the requested Illustrator text range">
    | InternalError;
  read_range: InternalError;
  replace_range: ReportedError<"not_implemented", "Single replace use replace_ranges"> | InternalError;
  replace_ranges: HostErrors | ReportedError<"stale_text"> | InternalError;
  sidecar_info: InternalError;
  apply_edits:
    | InvalidEditRequest
    | ReportedError<"document_changed", "The active document is not the one the revision names">
    | HostErrors
    | InternalError;
  locate_selection: HostErrors | NoSelection | InternalError;
}

export interface Success<Result> {
  id: Json;
  ok: true;
  result: Result;
}

export interface Failure<Error> {
  id: Json;
  ok: false;
  error: Error;
}

/** The reply to a request of `Method`. */
export type Reply<Method extends MethodName> = Success<Results[Method]> | Failure<Errors[Method]>;

/** The replies of the loop and the dispatcher themselves, whatever the method. */
export type LoopReply =
  | { ok: false; error: PlainError<"invalid_request", "Invalid JSON" | "Missing request ID"> }
  | {
      id: Json;
      ok: false;
      error: PlainError<"invalid_request", "Missing method"> | PlainError<"method_not_found">;
    };

// --- the client ------------------------------------------------------------

export interface SidecarClientOptions {
  /** The path of illustrator-sidecar (illustrator-sidecar.exe on Windows). */
  command: string;
  args?: string[];
  /** The sidecar's environment; the client's own when absent. */
  env?: { [name: string]: string | undefined };
  /** Milliseconds from sending a request until the sidecar is taken for hung (60000). */
  defaultTimeoutMs?: number;
  timeouts?: Partial<Record<MethodName | "close", number>>;
  /** Called each time a sidecar is started: the first time, and after every loss. */
  onStart?: () => void;
}

/** The sidecar answered with ok false. */
export class SidecarError extends Error {
  readonly method: MethodName;
  readonly code: string;
  readonly details: { item: number | null; member: string | null } | null;
  /** A new sidecar was started because Illustrator had gone: the request may be sent again. */
  readonly restarted: boolean;
}

/** The sidecar died or stopped answering before it replied. */
export class SidecarUnavailable extends Error {}

export const DEFAULT_TIMEOUT_MS: number;

export class SidecarClient {
  constructor(options: SidecarClientOptions);
  request<Method extends MethodName>(
    method: Method,
    members?: Requests[Method],
    settings?: { timeoutMs?: number },
  ): Promise<Results[Method]>;
  sidecarInfo(): Promise<SidecarInfoResult>;
  captureDocumentFrames(): Promise<CaptureDocumentFramesResult>;
  locateSelection(): Promise<LocateSelectionResult>;
  selectRange(objectId: ObjectId, start: number, end: number): Promise<SelectRangeResult>;
  applyEdits(items: Edit[], revision?: Revision): Promise<ApplyEditsResult>;
  /** Ends the running sidecar; the next request starts a new one. */
  restart(reason?: string): void;
  /** Closes the sidecar's standard input and resolves with its exit status. */
  close(): Promise<number | null>;
}
